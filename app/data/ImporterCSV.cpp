#include "app/data/ImporterCSV.h"

#include "app/data/CsvText.h"

#include <QFile>
#include <QFileInfo>

namespace app::data {

ImporterCSV::ImporterCSV()
    : Importer(QStringLiteral("CSV"), QVariantMap{{QStringLiteral("csv"), QStringLiteral("CSV files")}})
{
}

void ImporterCSV::setDelimiter(const QString& delimiter)
{
    if (delimiter == m_delimiter)
        return;
    m_delimiter = delimiter;
    emit delimiterChanged();
    invalidateTable();
}

bool ImporterCSV::openFile(const QString& path)
{
    // Read as bytes: line ends are made LF after decoding, which also serves UTF-16 and UTF-32.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    qint64 nul = -1;
    bool windows1252 = false;
    const QString text = decodeCsvText(bytes, &nul, &windows1252);
    if (windows1252)
        m_fileIssues << QStringLiteral("%1 is not UTF-8 text; it was read as Windows-1252 (Western European).")
                            .arg(QFileInfo(path).fileName());
    if (nul >= 0)
        m_fileIssues << QStringLiteral("%1 holds a NUL character at byte %2; the rest of the file was not read.")
                            .arg(QFileInfo(path).fileName())
                            .arg(nul);
    const QVector<Piece> lines = splitOutsideQuotes(text, QStringLiteral("\n"), QChar('"'), false);
    // The final line feed ends the last row; only the lines after it are empty lines.
    const int count = !lines.isEmpty() && lines.last().text.isEmpty() ? lines.size() - 1 : lines.size();
    for (int i = 0; i < count; ++i)
        m_lines << lines.at(i).text.toString();
    invalidateTable();
    return true;
}

void ImporterCSV::loadWholeData(QList<QStringList>& rows)
{
    rows.clear();
    for (const QString& issue : m_fileIssues)
        addReadIssue(issue);
    const QString doubled = QStringLiteral("\"\"");
    const QString single = QStringLiteral("\"");
    for (const QString& line : m_lines) {
        QStringList row;
        for (const Piece& piece : splitOutsideQuotes(line, m_delimiter, QChar('"'), true)) {
            QString cell = piece.text.toString();
            if (piece.quoted)
                cell.replace(doubled, single);
            row << normalizeLineBreaks(cell);
        }
        rows << row;
    }
}

} // namespace app::data
