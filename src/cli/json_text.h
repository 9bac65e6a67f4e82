#pragma once
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

namespace meridia::cli {

// A JSON tree that keeps its keys in the order they were added.
// QJsonObject sorts them, and a table reads best in the order of its tabs.
// Objects inside a list are written on one line each, everything else
// indented by two spaces a level.
struct JsonNode {
    enum class Kind { Leaf, Object, Array };
    Kind kind = Kind::Object;
    QJsonValue leaf;
    std::vector<std::pair<QString, JsonNode>> members;
    std::vector<JsonNode> items;

    static JsonNode of(const QJsonValue& v)
    {
        JsonNode n;
        n.kind = Kind::Leaf;
        n.leaf = v;
        return n;
    }
    JsonNode& member(const QString& key, Kind kind = Kind::Object)
    {
        for (auto& [k, n] : members)
            if (k == key)
                return n;
        JsonNode n;
        n.kind = kind;
        members.emplace_back(key, std::move(n));
        return members.back().second;
    }
    bool flat() const
    {
        return std::all_of(members.begin(), members.end(), [](const auto& m) { return m.second.kind == Kind::Leaf; });
    }
};

QString json_text(const JsonNode& root);

// A value as JSON text, and equality of two values as the document means
// it (a number is a number, however it was written).
QString json_literal(const QJsonValue& v);
bool json_same(const QJsonValue& a, const QJsonValue& b);

} // namespace meridia::cli
