#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace testsupport {

// Makes XLSX packages for tests with Qt's zip writer: a workbook with sheets, shared strings and
// cell styles, in either namespace family, with element prefixes or absolute targets; any part
// can be replaced or left out to make a damaged package.
class XlsxBuilder
{
public:
    // `sheetData` is the XML inside <sheetData>, written with the builder's element prefix.
    XlsxBuilder& sheet(const QString& title, const QString& sheetData);
    // Each item is the XML inside one <si>.
    XlsxBuilder& sharedStrings(const QStringList& items);
    // Plain shared strings.
    XlsxBuilder& strings(const QStringList& texts);
    XlsxBuilder& numberFormat(int id, const QString& code);
    // Cell formats in order; the first is style 0. Without any, styles.xml holds one General xf.
    XlsxBuilder& cellFormats(const QList<int>& numberFormatIds);
    XlsxBuilder& date1904(bool on = true);
    XlsxBuilder& strict(bool on = true);
    XlsxBuilder& prefix(const QString& elementPrefix);
    XlsxBuilder& absoluteTargets(bool on = true);
    XlsxBuilder& replacePart(const QString& name, const QByteArray& bytes);
    XlsxBuilder& removePart(const QString& name);

    QByteArray build() const;
    // Writes the package into `folder` and returns its path.
    QString save(const QString& folder, const QString& fileName = QStringLiteral("book.xlsx")) const;

    // XML text escaping for cell contents.
    static QString escaped(const QString& text);

private:
    QString el(const QString& name) const;
    QMap<QString, QByteArray> parts() const;

    QList<QPair<QString, QString>> m_sheets;
    QStringList m_shared;
    bool m_hasShared = false;
    QList<QPair<int, QString>> m_numberFormats;
    QList<int> m_cellFormats;
    bool m_date1904 = false;
    bool m_strict = false;
    bool m_absolute = false;
    QString m_prefix;
    QMap<QString, QByteArray> m_replaced;
    QSet<QString> m_removed;
};

} // namespace testsupport
