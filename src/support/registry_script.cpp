// REGEDIT4 scripts: the export and import members of clsRegistryAccess.
#include "support/registry_access.h"
#include "support/registry_text.h"
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>

namespace meridia {

using namespace registry_text;

namespace {

constexpr char script_header[] = "REGEDIT4";
constexpr char line_end[] = "\r\n";
constexpr QChar quote = QLatin1Char('"');

// Far above any key tree this class is meant for; it bounds what a foreign
// file can make the program hold in memory.
constexpr qint64 script_size_max = 64 * 1024 * 1024;

void append_line(QByteArray& out, const QString& line)
{
    out += line.toLocal8Bit();
    out += line_end;
}

QString quoted(const QString& text)
{
    return quote + text + quote;
}

struct ScriptStep {
    enum class Kind { OpenKey, DeleteKey, SetValue };
    Kind kind;
    RegistryKeyPath key;
    RegistryValue value;
};

// "[...]" line: a key to open, or with a leading "-" to delete.
std::optional<ScriptStep> parse_key_line(const QString& line)
{
    if (!line.endsWith(QLatin1Char(']')) || line.size() < 2)
        return std::nullopt;
    QString path = line.mid(1, line.size() - 2);
    const bool remove = path.startsWith(QLatin1Char('-'));
    if (remove)
        path.remove(0, 1);
    const auto key = split_registry_path(path);
    if (!key || !registry_subkey_valid(key->subkey))
        return std::nullopt;
    // A script never takes a whole root away.
    if (remove && key->subkey.isEmpty())
        return std::nullopt;
    return ScriptStep{remove ? ScriptStep::Kind::DeleteKey : ScriptStep::Kind::OpenKey, *key, {}};
}

// The name of a value line, and where its data start. A quoted name ends
// at the first closing quote that is followed by "=", so names and string
// data may hold "=" and quotes of their own.
std::optional<std::pair<QString, qsizetype>> parse_value_name(const QString& line)
{
    if (!line.startsWith(quote)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq).trimmed();
        if (name.contains(quote))
            return std::nullopt;
        return std::make_pair(name, eq + 1);
    }
    for (qsizetype eq = line.indexOf(QLatin1Char('=')); eq >= 0; eq = line.indexOf(QLatin1Char('='), eq + 1)) {
        const QString before = line.left(eq).trimmed();
        if (before.size() >= 2 && before.endsWith(quote))
            return std::make_pair(before.mid(1, before.size() - 2), eq + 1);
    }
    return std::nullopt;
}

std::optional<RegistryValue> parse_value_line(const QString& line)
{
    const auto name = parse_value_name(line);
    if (!name || name->first.contains(QChar(0)))
        return std::nullopt;
    RegistryValue value;
    value.name = value_name(name->first);
    const QString data = line.mid(name->second).trimmed();

    if (data.startsWith(quote)) {
        // Quoted data is a string whatever it reads like, "dword:1" included.
        if (data.size() < 2 || !data.endsWith(quote))
            return std::nullopt;
        value.type = registry_type::string;
        value.data = data.mid(1, data.size() - 2).toLocal8Bit();
        return value;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        if (digits.isEmpty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), is_hex_digit))
            return std::nullopt;
        value.type = registry_type::dword;
        value.data = dword_data(digits.toUInt(nullptr, 16));
        return value;
    }
    if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        QString hex = data.mid(4);
        const auto bytes = parse_hex(hex.replace(QLatin1Char(','), QLatin1Char(' ')));
        if (!bytes)
            return std::nullopt;
        value.type = registry_type::binary;
        value.data = *bytes;
        return value;
    }
    // Typed hex ("hex(2):...") holds data of types this class cannot write
    // back faithfully; storing its text as a string would corrupt the value.
    // Quotes in unquoted data mean a line this reader does not understand.
    if (data.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) || data.contains(quote))
        return std::nullopt;
    value.type = registry_type::string;
    value.data = data.toLocal8Bit();
    return value;
}

// Every step of the script, or nullopt when any line is malformed, so that a
// bad file is refused before it has changed anything.
std::optional<QList<ScriptStep>> parse_script(const QByteArray& bytes)
{
    const QStringList lines = QString::fromLocal8Bit(bytes).split(QLatin1String(line_end));
    if (lines.first().compare(QLatin1String(script_header), Qt::CaseInsensitive) != 0)
        return std::nullopt;

    QList<ScriptStep> steps;
    qsizetype section = -1; // index of the step that opened the current key
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const auto step = parse_key_line(line);
            if (!step)
                return std::nullopt;
            steps.append(*step);
            section = steps.size() - 1;
            continue;
        }
        if (!line.contains(QLatin1Char('=')))
            continue;
        // Values need a key to go to, and one being deleted is not one.
        if (section < 0 || steps[section].kind == ScriptStep::Kind::DeleteKey)
            return std::nullopt;
        const auto value = parse_value_line(line);
        if (!value)
            return std::nullopt;
        const RegistryKeyPath key = steps[section].key;
        steps.append(ScriptStep{ScriptStep::Kind::SetValue, key, *value});
    }
    return steps;
}

} // namespace

bool clsRegistryAccess::export_key(const RegistryKeyPath& key, bool include_subkeys, const ExportDisplay& display,
                                   QByteArray& out) const
{
    const QString path = registry_long_path(key);
    if (display)
        display(path);
    const auto values = store_.values(key.root, key.subkey);
    if (!values)
        return false;

    // Strings are written as stored, not as ReadString trims and limits
    // them, so an import gives back their spaces and the end of a long one.
    append_line(out, QLatin1Char('[') + path + QLatin1Char(']'));
    for (const auto& v : *values) {
        const bool text = v.type == registry_type::string || v.type == registry_type::expand_string;
        if (v.name.isEmpty() && text && !string_text(v.data).isEmpty())
            append_line(out, QLatin1String("@=") + quoted(string_text(v.data)));
    }
    for (const auto& v : *values) {
        if (v.type == registry_type::string && !v.name.isEmpty())
            append_line(out, quoted(v.name) + QLatin1Char('=') + quoted(string_text(v.data)));
    }
    for (const auto& v : *values) {
        if (v.type == registry_type::binary)
            append_line(out, quoted(v.name) + QLatin1String("=hex:")
                                 + trim_spaces(BinToStr(v.data)).replace(QLatin1Char(' '), QLatin1Char(',')));
    }
    for (const auto& v : *values) {
        if (v.type == registry_type::dword)
            append_line(out, quoted(v.name) + QLatin1String("=dword:")
                                 + QStringLiteral("%1").arg(read_dword(v).value_or(0), 8, 16, QLatin1Char('0')).toUpper());
    }
    append_line(out, QString());

    if (!include_subkeys)
        return true;
    const auto children = store_.subkeys(key.root, key.subkey);
    if (!children)
        return false;
    for (const auto& child : *children) {
        if (!export_key({key.root, registry_child_subkey(key.subkey, child)}, true, display, out))
            return false;
    }
    return true;
}

int clsRegistryAccess::ExportToReg(const QString& path, const QString& file_name, bool include_subkeys,
                                   const ExportDisplay& display)
{
    if (QFileInfo::exists(file_name))
        return 0;
    const auto key = split_registry_path(path);
    if (!key)
        return 0;
    // The whole script is gathered before the file is made, so a key that
    // cannot be read leaves no half-written file behind.
    QByteArray out = QByteArray(script_header) + line_end + line_end;
    if (!export_key(*key, include_subkeys, display, out))
        return 0;

    QFile file(file_name);
    // NewOnly: a file that appeared since the check above is still not
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return 0;
    const bool written = file.write(out) == out.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return 0;
    }
    return 1;
}

int clsRegistryAccess::ImportFromReg(const QString& file_name)
{
    const QFileInfo info(file_name);
    // Only a regular file: a device or a pipe could block or never end.
    if (!info.isFile() || info.size() > script_size_max)
        return 0;
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // One byte past the size seen: a file that changed while it was read is
    // not read whole, and half a script must not be applied.
    const QByteArray bytes = file.read(info.size() + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() != info.size())
        return 0;
    file.close();

    const auto steps = parse_script(bytes);
    if (!steps)
        return 0;

    // Every key of the script is created when its section starts, so that
    // an exported empty key comes back too; writes never depend on, or
    // change, CreateKeyIfDoesntExists.
    for (const auto& step : *steps) {
        const auto& [root, subkey] = step.key;
        bool ok = true;
        switch (step.kind) {
        case ScriptStep::Kind::OpenKey:
            ok = store_.create_key(root, subkey);
            break;
        case ScriptStep::Kind::DeleteKey:
            // A key already gone is what the script asks for.
            ok = !store_.can_open(root, subkey, RegistryAccess::Read) || store_.delete_key(root, subkey);
            break;
        case ScriptStep::Kind::SetValue:
            ok = store_.set_value(root, subkey, step.value);
            break;
        }
        if (!ok)
            return 0;
    }
    return 1;
}

} // namespace meridia
