/*
 * Turns delimited text into rows of cells in two stages. openFile decodes a file's bytes once and
 * keeps the text with its issues; loadWholeData splits the kept texts anew on each rebuild, so a
 * new delimiter or file only has to end in invalidateTable. The counts of text cells, cells and
 * empty lines run on across the texts, which form one table whose first line is the header row.
 * Lines without text wait as runs until a line with text follows, and those left at the end are
 * passed on as a number.
 */
#include "app/data/ImporterCSV.h"

#include "app/data/CsvText.h"
#include "app/model/ProjectLimits.h"
#include "toolbox/error/Error.h"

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
    // Its text could not be held, and no project could store it.
    const qint64 most = app::model::ProjectLimits().tableXmlBytes;
    if (file.size() > most) {
        m_refusal = QStringLiteral("%1 is too large to import: it takes %2 MiB, more than a project's table holds "
                                   "(%3 MiB).")
                        .arg(QFileInfo(path).fileName())
                        .arg(file.size() >> 20)
                        .arg(most >> 20);
        // The open counts as done, so that the refusal reaches the user as the table's issue once
        // loadWholeData throws it.
        invalidateTable();
        return true;
    }
    const QByteArray bytes = file.readAll();
    // readAll gives an empty array for a failed read as well as for an empty file; only the error
    // state tells them apart. No member has changed up to here, so false leaves the importer as it
    // was.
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
    // An empty text would still pass once through the loop of loadWholeData and could become an
    // empty header row.
    if (!text.isEmpty())
        m_texts << text;
    invalidateTable();
    return true;
}

void ImporterCSV::loadWholeData(QList<QStringList>& rows)
{
    rows.clear();
    for (const QString& issue : m_fileIssues)
        addReadIssue(issue);
    if (!m_refusal.isEmpty())
        throw toolbox::error::exception(m_refusal.toStdString());
    const app::model::ProjectLimits limits;
    const QString doubled = QStringLiteral("\"\"");
    const QString single = QStringLiteral("\"");
    const QChar quote('"');
    qint64 textCells = 0;
    qint64 cells = 0;
    // Rows without text after the last row with text, as runs of rows of one width: a file can
    // hold millions of them, and the normalisation removes them unless text follows.
    QVector<QPair<int, qint64>> emptyRuns;
    qint64 emptyLines = 0;
    for (const QString& text : m_texts) {
        int start = 0;
        // "a\nb\n" gives two lines: after the second, start is 4, the size of the text, and the
        // loop ends. Without the final line feed it ends at the check of `end` below.
        while (true) {
            // The final line feed ends the last row; only the lines after it are empty lines.
            if (start > 0 && start == text.size())
                break;
            const int end = lineEndOutsideQuotes(text, start, quote);
            const QString line = text.mid(start, end - start);
            QStringList row;
            bool hasText = false;
            forEachPieceOutsideQuotes(line, m_delimiter, quote, true, [&](const Piece& piece) {
                QString cell = piece.text.toString();
                // Doubled quotes stand for one quote only inside a quoted cell; elsewhere they
                // stay as they are.
                if (piece.quoted)
                    cell.replace(doubled, single);
                hasText = hasText || !cell.isEmpty();
                if (!cell.isEmpty() && ++textCells > limits.tableCells)
                    refuseTextCellsBeyondLimit(limits.tableCells);
                if (++cells > maxImportCells)
                    throw toolbox::error::exception(
                        QStringLiteral("The file is too large to import: it holds more than %1 cells.")
                            .arg(maxImportCells)
                            .toStdString());
                row << normalizeLineBreaks(cell);
            });
            // The very first row is kept even without text, since it is the header row.
            if (!hasText && !rows.isEmpty()) {
                if (emptyRuns.isEmpty() || emptyRuns.last().first != row.size())
                    emptyRuns.append({row.size(), 0});
                ++emptyRuns.last().second;
                ++emptyLines;
            } else {
                // The header row is not counted.
                if (rows.size() + emptyLines > limits.tableRows)
                    refuseRowsBeyondLimit(limits.tableRows);
                // Text follows after all, so the waiting rows go in first, each with its own
                // width: after "a,b", two lines "," are one run {2, 2} and come back as two rows
                // of two empty cells.
                for (const auto& run : emptyRuns) {
                    QStringList empty;
                    for (int c = 0; c < run.first; ++c)
                        empty << QString();
                    for (qint64 k = 0; k < run.second; ++k)
                        rows << empty;
                }
                emptyRuns.clear();
                emptyLines = 0;
                rows << row;
            }
            if (end >= text.size())
                break;
            start = end + 1;
        }
    }
    addDroppedEmptyRows(emptyLines);
}

} // namespace app::data
