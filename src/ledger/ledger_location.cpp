#include "ledger_location.h"

#include <QRegularExpression>
#include <algorithm>
#include <QStringList>

namespace meridia {

namespace {

// A password never reaches a message or a listing.
const QString hidden = QStringLiteral("***");

// A server that does not answer must not hold up a bench for libpq's
// default of forever.
const QString default_connect_timeout = QStringLiteral("connect_timeout=10");

// Percent-decodes as UTF-8: "bench%20db" gives "bench db".
QString decoded(const QString& part) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8())); }

LocationParse refuse(const QString& why) { return {std::nullopt, why}; }

// The URI as a message may show it: the password, in either place, hidden.
QString masked(const QString& uri)
{
    static const QRegularExpression in_authority(QStringLiteral("^([^:]+://[^/@:?]*:)[^@/?]*@"));
    static const QRegularExpression in_query(QStringLiteral("([?&]password=)[^&]*"));
    QString out = uri;
    out.replace(in_authority, QStringLiteral("\\1") + hidden + QLatin1Char('@'));
    out.replace(in_query, QStringLiteral("\\1") + hidden);
    return out;
}

// host[:port] or [v6-address][:port]; the port is kept as text for the caller.
bool split_host_port(const QString& hostport, QString& host, QString& port)
{
    // "[::1]:5433" gives host "::1", port "5433"; anything after ']' other than ":port" is
    // refused. The bracketed host is not percent-decoded.
    if (hostport.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostport.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        host = hostport.mid(1, close - 1);
        const QString rest = hostport.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return false;
        port = rest.mid(1);
        return true;
    }
    // Splits at the last colon: "db.local:5432" gives "db.local" and "5432"; without a colon the
    // port stays empty.
    const qsizetype colon = hostport.lastIndexOf(QLatin1Char(':'));
    host = decoded(colon < 0 ? hostport : hostport.left(colon));
    port = colon < 0 ? QString() : hostport.mid(colon + 1);
    return true;
}

std::optional<int> port_number(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // The text must start with a digit and its value lie in 1..65535.
    if (!ok || port < 1 || port > 65535 || !text.front().isDigit())
        return std::nullopt;
    return port;
}

// The query part: socket folder, port, user and password may come here
// instead of in the authority; a few connection settings pass through.
QString apply_query(const QString& query, LedgerLocation& l, QStringList& options)
{
    static const QStringList passed = {QStringLiteral("sslmode"), QStringLiteral("connect_timeout"),
                                       QStringLiteral("application_name"), QStringLiteral("sslrootcert")};
    // Query values override what the authority gave, because this runs after it. A pair without
    // '=' gets an empty value, and any key not handled here refuses the whole location.
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = decoded(eq < 0 ? pair : pair.left(eq));
        const QString value = eq < 0 ? QString() : decoded(pair.mid(eq + 1));
        if (key == QLatin1String("host")) {
            l.host = value;
        } else if (key == QLatin1String("port")) {
            const auto port = port_number(value);
            if (!port)
                return QStringLiteral("\"%1\" is not a port number").arg(value);
            l.port = *port;
        } else if (key == QLatin1String("user")) {
            l.user = value;
        } else if (key == QLatin1String("password")) {
            l.password = value;
        } else if (key == QLatin1String("dbname")) {
            l.database = value;
        } else if (passed.contains(key)) {
            options << key + QLatin1Char('=') + value;
        } else {
            return QStringLiteral("unknown parameter \"%1\"").arg(key);
        }
    }
    return {};
}

LocationParse parse_uri(const QString& uri, qsizetype after_scheme)
{
    const QString text = masked(uri);
    const QString scheme = uri.left(after_scheme);
    // after_scheme is the length of the scheme name; the 3 skips "://".
    QString rest = uri.mid(after_scheme + 3);
    QString query;
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return refuse(QStringLiteral("%1 names no database (%2://[host]/dbname)").arg(text, scheme));
    const QString authority = rest.left(slash);
    const QString path = rest.mid(slash + 1);

    LedgerLocation l;
    l.kind = LedgerLocation::Kind::Postgres;
    l.database = decoded(path);
    QString hostport = authority;
    // Split at the last '@' and then at the first ':', so a password may contain ':' and the
    // userinfo may contain '@'.
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString userinfo = authority.left(at);
        hostport = authority.mid(at + 1);
        const qsizetype colon = userinfo.indexOf(QLatin1Char(':'));
        l.user = decoded(colon < 0 ? userinfo : userinfo.left(colon));
        if (colon >= 0)
            l.password = decoded(userinfo.mid(colon + 1));
    }
    QString port;
    if (!split_host_port(hostport, l.host, port))
        return refuse(QStringLiteral("%1: \"%2\" is not a host").arg(text, hostport));
    if (!port.isEmpty()) {
        const auto number = port_number(port);
        if (!number)
            return refuse(QStringLiteral("%1: \"%2\" is not a port number").arg(text, port));
        l.port = *number;
    }
    QStringList options;
    if (const QString why = apply_query(query, l, options); !why.isEmpty())
        return refuse(QStringLiteral("%1: %2").arg(text, why));
    if (l.database.isEmpty())
        return refuse(QStringLiteral("%1 names no database (%2://[host]/dbname)").arg(text, scheme));
    // A user-given connect_timeout wins; otherwise the ten-second default is added.
    if (!std::any_of(options.cbegin(), options.cend(), [](const QString& o) { return o.startsWith(QLatin1String("connect_timeout=")); }))
        options << default_connect_timeout;
    l.options = options.join(QLatin1Char(';'));
    l.display = text;
    return {l, {}};
}

} // namespace

LocationParse parse_ledger_location(const QString& text)
{
    if (text.isEmpty())
        return refuse(QStringLiteral("no ledger given: a file or a postgresql:// URI"));
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    // The scheme is compared case-insensitively; any other scheme is refused rather than taken as
    // a file name.
    if (const auto m = scheme.match(text); m.hasMatch()) {
        const QString name = m.captured(1).toLower();
        if (name != QLatin1String("postgresql") && name != QLatin1String("postgres"))
            return refuse(QStringLiteral("%1: a ledger is a file or a postgresql:// URI, not %2://").arg(masked(text), m.captured(1)));
        return parse_uri(text, m.capturedLength(1));
    }
    // Everything without a scheme is a file path, taken as it is: "ledgers/bench.db".
    LedgerLocation l;
    l.file = text;
    l.display = text;
    return {l, {}};
}

} // namespace meridia
