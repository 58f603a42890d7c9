#pragma once

#include "app/data/Importer.h"

namespace app::data {

// The importer with the id "CSV". A file is read once and its text kept; each rebuild of the table
// splits it into lines (a line feed between quotes does not end a line) and cells with the
// current delimiter, so a change of delimiter needs no new read. Lines of every file opened
// accumulate.
//
// The split stops with the project's limit as the reason once the rows or the cells that hold
// text pass it, and stops once more than maxImportCells cells, empty ones included, were laid out;
// empty lines at the end are counted, not held.
//
// Files are decoded as UTF-8 unless a byte-order mark names UTF-16 or UTF-32; a file without a
// mark that is not valid UTF-8 is read as Windows-1252, and the table's issues say so. A NUL
// character ends the text; the table's issues then say where.
class ImporterCSV : public Importer
{
    Q_OBJECT
    Q_PROPERTY(QString delimiter READ delimiter WRITE setDelimiter NOTIFY delimiterChanged)

public:
    ImporterCSV();

    QString delimiter() const { return m_delimiter; }
    void setDelimiter(const QString& delimiter);

    void loadWholeData(QList<QStringList>& rows) override;
    // False, and nothing changes, when the file cannot be read. A file larger than a project's
    // table could be is not read: the table then fails with the reason.
    Q_INVOKABLE bool openFile(const QString& path) override;

signals:
    void delimiterChanged();

private:
    QString m_delimiter = QStringLiteral(",");
    QStringList m_texts;  // one per file
    QStringList m_fileIssues;
    QString m_refusal;  // of a file too large to read, which makes the whole table fail
};

} // namespace app::data
