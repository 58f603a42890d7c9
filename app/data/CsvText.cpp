#include "app/data/CsvText.h"

#include <QVector>

namespace app::data {

Piece trimAndUnquote(const QStringRef& part, bool trim, QChar quote)
{
    auto enclosed = [quote](const QStringRef& s) {
        return s.size() >= 2 && s.front() == quote && s.back() == quote;
    };
    if (!trim)
        return {part, enclosed(part)};
    const QStringRef trimmed = part.trimmed();
    if (enclosed(trimmed))
        return {trimmed.mid(1, trimmed.size() - 2), true};
    return {trimmed, false};
}

QVector<Piece> splitOutsideQuotes(const QString& text, const QString& separator, QChar quote, bool trim)
{
    QVector<Piece> pieces;
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            pieces.append(trimAndUnquote(QStringRef(&text), trim, quote));
        return pieces;
    }
    const QChar first = separator.front();
    bool inQuotes = false;
    int start = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == quote)
                inQuotes = false;
            ++i;
        } else if (c == first && text.midRef(i, separator.size()) == separator) {
            pieces.append(trimAndUnquote(text.midRef(start, i - start), trim, quote));
            i += separator.size();
            start = i;
        } else {
            if (c == quote)
                inQuotes = true;
            ++i;
        }
    }
    if (start < text.size() || text.endsWith(separator))
        pieces.append(trimAndUnquote(text.midRef(start), trim, quote));
    return pieces;
}

QStringList splitLines(const QString& text)
{
    const QString lf(QChar('\n'));
    const QString cr(QChar('\r'));
    const int lfcr = text.indexOf(QLatin1String("\n\r"));
    const int crlf = text.indexOf(QLatin1String("\r\n"));
    if (lfcr >= 0 && crlf >= 0)
        return text.split(lfcr < crlf ? QStringLiteral("\n\r") : QStringLiteral("\r\n"));
    if (lfcr >= 0)
        return text.split(QStringLiteral("\n\r"));
    if (crlf >= 0)
        return text.split(QStringLiteral("\r\n"));
    if (text.contains(lf) && text.contains(cr)) {
        QStringList lines;
        for (const QString& part : text.split(lf))
            lines += part.split(cr);
        return lines;
    }
    return text.split(text.contains(cr) ? cr : lf);
}

QString normalizeLineBreaks(const QString& text)
{
    // Most cells hold no break but LF, which the split and join would give back unchanged.
    if (!text.contains(QChar('\r')) && !text.contains(QChar(0x2028)))
        return text;
    QString copy = text;
    copy.replace(QChar(0x2028), QChar('\n'));
    return splitLines(copy).join(QChar('\n'));
}

namespace {

// Qt's UTF-32 decoder reads past the end of its input, so the wide encodings are read here.
QString decodeWide(const char* data, qint64 size, int unit, bool bigEndian)
{
    auto byte = [data](qint64 i) { return quint32(quint8(data[i])); };
    QVector<uint> codePoints;
    codePoints.reserve(int(size / unit) + 1);
    qint64 i = 0;
    for (; i + unit <= size; i += unit) {
        quint32 v = 0;
        for (int k = 0; k < unit; ++k)
            v |= byte(i + (bigEndian ? unit - 1 - k : k)) << (8 * k);
        if (unit == 4 && (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)))
            v = 0xFFFD;
        codePoints.append(v);
    }
    if (i < size)
        codePoints.append(0xFFFD);  // a cut last unit
    if (unit == 4)
        return QString::fromUcs4(codePoints.constData(), codePoints.size());
    QString text(codePoints.size(), Qt::Uninitialized);
    for (int k = 0; k < codePoints.size(); ++k)
        text[k] = QChar(ushort(codePoints[k]));
    return text;
}

} // namespace

QString decodeCsvText(const QByteArray& bytes, qint64* nulOffset)
{
    struct Mark
    {
        QByteArray bom;
        int unit;
        bool bigEndian;
    };
    // UTF-32 LE before UTF-16 LE: its mark begins with the same two bytes.
    static const Mark marks[] = {
        {QByteArray("\xFF\xFE\x00\x00", 4), 4, false},
        {QByteArray("\x00\x00\xFE\xFF", 4), 4, true},
        {QByteArray("\xEF\xBB\xBF", 3), 1, false},
        {QByteArray("\xFF\xFE", 2), 2, false},
        {QByteArray("\xFE\xFF", 2), 2, true},
    };
    const Mark* found = nullptr;
    for (const Mark& mark : marks) {
        if (bytes.startsWith(mark.bom)) {
            found = &mark;
            break;
        }
    }
    const int unit = found ? found->unit : 1;
    const int skipped = found ? found->bom.size() : 0;
    QString text = unit == 1 ? QString::fromUtf8(bytes.constData() + skipped, bytes.size() - skipped)
                             : decodeWide(bytes.constData() + skipped, bytes.size() - skipped, unit, found->bigEndian);
    *nulOffset = -1;
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0) {
        if (unit == 1)
            *nulOffset = bytes.indexOf('\0');
        else if (unit == 2)
            *nulOffset = skipped + qint64(nul) * 2;
        else
            *nulOffset = skipped + qint64(text.leftRef(nul).toUcs4().size()) * 4;
        text.truncate(nul);
    }
    // CR LF and a lone CR (classic Mac files) both end a line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace app::data
