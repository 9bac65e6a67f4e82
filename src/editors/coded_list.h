#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string_view>

namespace meridia {

// An entry of a list whose items stand for fixed values in the table.
struct CodedItem {
    std::string_view text;
    int value;
};

// The first item holding `value`. A stored value that no item holds leaves
// the list where it was, so the caller gets nullopt and changes nothing.
inline std::optional<int> index_of_value(std::span<const CodedItem> items, int value)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].value == value)
            return static_cast<int>(i);
    return std::nullopt;
}

// The captions of a list, as a list box shows them: the texts of coded
// items, or plain texts.
template <typename Items>
QStringList item_texts(const Items& items)
{
    QStringList out;
    for (const auto& item : items) {
        std::string_view text;
        if constexpr (requires { item.text; })
            text = item.text;
        else
            text = item;
        out << QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    return out;
}

} // namespace meridia
