#pragma once

#include <QString>
#include <QStringList>

namespace toolbox::qt::model {

// One part of a dotted key path: a plain name ("position", "*"), or a list attribute with an
// index and an optional class filter ("items[2]", "items[*]", "items<a::B, c::D>[*]").
struct KeyPathPart
{
    static constexpr int allEntries = -1;

    QString name;
    bool indexed = false;
    int index = 0;          // allEntries for "*"
    QStringList classFilter; // applies to "*" only

    // Throws toolbox::error::exception for a negative numeric index. A non-numeric index reads
    // as 0 (so items[] selects entry 0).
    static KeyPathPart parse(const QString& part);
    // The parts of a path, split at "." with empty parts dropped.
    static QStringList split(const QString& path);
};

} // namespace toolbox::qt::model
