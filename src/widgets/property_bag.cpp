/*
 * Implements the in-memory bag: a read falls back to the caller's default, a write equal to its
 * default drops both the value and its name, and any other write goes through set().
 */
#include "widgets/property_bag.h"

namespace meridia {

QVariant MemoryPropertyBag::read_property(const QString& name, const QVariant& default_value) const
{
    return values_.value(name, default_value);
}

void MemoryPropertyBag::write_property(const QString& name, const QVariant& value, const QVariant& default_value)
{
    if (value == default_value) {
        values_.remove(name);
        names_.removeAll(name);
        return;
    }
    set(name, value);
}

void MemoryPropertyBag::set(const QString& name, const QVariant& value)
{
    // A name joins the order list only the first time it is stored, so rewriting a kept property
    // leaves its place unchanged.
    if (!values_.contains(name))
        names_.append(name);
    values_.insert(name, value);
}

} // namespace meridia
