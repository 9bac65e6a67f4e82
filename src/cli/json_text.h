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
struct JsonMember;

struct JsonNode {
    enum class Kind { Leaf, Object, Array };
    Kind kind = Kind::Object;
    QJsonValue leaf;
    // A vector of a type not yet complete is allowed; a pair of one is not.
    std::vector<JsonMember> members;
    std::vector<JsonNode> items;

    static JsonNode of(const QJsonValue& v);
    JsonNode& member(const QString& key, Kind kind = Kind::Object);
    bool flat() const;
};

struct JsonMember {
    QString key;
    JsonNode node;
};

inline JsonNode JsonNode::of(const QJsonValue& v)
{
    JsonNode n;
    n.kind = Kind::Leaf;
    n.leaf = v;
    return n;
}

inline JsonNode& JsonNode::member(const QString& key, Kind kind)
{
    for (JsonMember& m : members)
        if (m.key == key)
            return m.node;
    JsonNode n;
    n.kind = kind;
    members.push_back({key, std::move(n)});
    return members.back().node;
}

inline bool JsonNode::flat() const
{
    return std::all_of(members.begin(), members.end(), [](const JsonMember& m) { return m.node.kind == Kind::Leaf; });
}

QString json_text(const JsonNode& root);

// A value as JSON text, and equality of two values as the document means
// it (a number is a number, however it was written).
QString json_literal(const QJsonValue& v);
bool json_same(const QJsonValue& a, const QJsonValue& b);

} // namespace meridia::cli
