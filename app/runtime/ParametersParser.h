#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The program's command line as options ("--name" or "--name=value") and file names.
//
// The first entry (the program path) is dropped. An entry starting with "--" is an option until
// the first file name or a bare "--", after which every entry is a file name. An option's name
// ends at the first "="; its value is the rest (a null string without "=", an empty one when the
// entry ends in "="), without one pair of enclosing double quotes. An option given twice keeps
// both values in order.
class ParametersParser
{
public:
    explicit ParametersParser(QStringList arguments);

    QStringList filenames() const;
    // The option names, sorted.
    QStringList args() const;
    // Every value of `name`; nullopt when it was not given.
    std::optional<QStringList> args(const QString& name) const;
    QStringList args(const QString& name, const QStringList& defaults) const;
    // The first value of `name`; nullopt when it was not given.
    std::optional<QString> arg(const QString& name) const;
    QString arg(const QString& name, const QString& def) const;

private:
    QMap<QString, QStringList> m_options;
    QStringList m_filenames;
};
