#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace meridia {

// The host's storage for a control's design-time properties. A control
// writes every property with its default so the host can leave defaults
// out, and reads every property with its default so a missing entry costs
// nothing.
class PropertyBag {
public:
    virtual ~PropertyBag() = default;
    virtual QVariant read_property(const QString& name, const QVariant& default_value) const = 0;
    virtual void write_property(const QString& name, const QVariant& value, const QVariant& default_value) = 0;
};

// Keeps the properties in memory in the order they were first written;
// a value equal to its default is not kept.
class MemoryPropertyBag : public PropertyBag {
public:
    QVariant read_property(const QString& name, const QVariant& default_value) const override;
    void write_property(const QString& name, const QVariant& value, const QVariant& default_value) override;

    // Stores a value as it stands, as a host that loads saved properties does.
    void set(const QString& name, const QVariant& value);
    bool contains(const QString& name) const { return values_.contains(name); }
    QVariant value(const QString& name) const { return values_.value(name); }
    const QStringList& names() const { return names_; }

private:
    QVariantMap values_;
    QStringList names_;
};

} // namespace meridia
