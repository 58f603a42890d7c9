/*
 * Describes the seven sample documents: a boarding pass, three event tickets, a gift card, an
 * inventory tag and a Wi-Fi card. A builder draws the fixed artwork first, copies it into a
 * Sample, computes the table rows from the row index and then lists the text and barcode elements
 * that show the columns. No random numbers or clock are involved, so the data is the same in every
 * run. Positions are in points from the top-left corner, and elements are tied to the artwork only
 * by matching coordinates and to the table only by column name.
 */
#include "Samples.h"

#include <QLatin1String>

namespace samples {

namespace {

using Symbology = app::model::BarcodeElement::Symbology;

// Anchor bits of the element model.
constexpr int left = 1;
constexpr int right = 2;
constexpr int top = 4;
constexpr int leftTop = left | top;
constexpr int rightTop = right | top;
// With neither the left nor the right bit set, the element is centred horizontally on its
// position. The three combinations are 5, 6 and 4.
constexpr int centreTop = top;

// Must not exceed the length of people() and peopleAscii(), 15 names each, because boardingPass
// indexes both with the row number.
constexpr int rowCount = 15;

// Fonts of the package list and the program's own OCR-B.
Font sans(double size) { return {"DejaVu Sans", "Book", size}; }
Font sansBold(double size) { return {"DejaVu Sans", "Bold", size}; }
Font serifBold(double size) { return {"DejaVu Serif", "Bold", size}; }
Font serifItalic(double size) { return {"DejaVu Serif", "Italic", size}; }
Font mono(double size) { return {"DejaVu Sans Mono", "Book", size}; }
Font libSans(double size) { return {"Liberation Sans", "Regular", size}; }
Font libSansBold(double size) { return {"Liberation Sans", "Bold", size}; }
Font libSerifItalic(double size) { return {"Liberation Serif", "Italic", size}; }
Font ocrb(double size) { return {"Barcode_OCRB", "Regular", size}; }

pdf::ColorPtr white() { return cmyk(0, 0, 0, 0); }
// Black ink alone, not a mix of all four, and so are the greys.
pdf::ColorPtr black() { return cmyk(0, 0, 0, 1); }
pdf::ColorPtr grey(float k) { return cmyk(0, 0, 0, k); }

// Pads to two digits, 7 to "07"; longer numbers are not cut.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

const QStringList& people()
{
    static const QStringList names{
        QStringLiteral("Ana Duarte"),   QStringLiteral("Björn Lind"),   QStringLiteral("Chloé Martin"),
        QStringLiteral("Dev Patel"),    QStringLiteral("Emeka Obi"),    QStringLiteral("Fatima Zahra"),
        QStringLiteral("Grace Kim"),    QStringLiteral("Hugo Lefèvre"), QStringLiteral("Inês Costa"),
        QStringLiteral("Jonas Berg"),   QStringLiteral("Kaito Mori"),   QStringLiteral("Lena Novak"),
        QStringLiteral("Mateo Ruiz"),   QStringLiteral("Nora Ahmed"),   QStringLiteral("Omar Haddad"),
    };
    return names;
}

// The same names in capitals without diacritics, as machine-readable data carries them.
const QStringList& peopleAscii()
{
    // Kept in the order of people(): boardingPass reads both at the same index, so a change in one
    // list alone would encode another passenger than the one printed. The entries have to stay
    // within the 20 characters that the code reserves for them.
    static const QStringList names{
        QStringLiteral("DUARTE/ANA"),  QStringLiteral("LIND/BJORN"),   QStringLiteral("MARTIN/CHLOE"),
        QStringLiteral("PATEL/DEV"),   QStringLiteral("OBI/EMEKA"),    QStringLiteral("ZAHRA/FATIMA"),
        QStringLiteral("KIM/GRACE"),   QStringLiteral("LEFEVRE/HUGO"), QStringLiteral("COSTA/INES"),
        QStringLiteral("BERG/JONAS"),  QStringLiteral("MORI/KAITO"),   QStringLiteral("NOVAK/LENA"),
        QStringLiteral("RUIZ/MATEO"),  QStringLiteral("AHMED/NORA"),   QStringLiteral("HADDAD/OMAR"),
    };
    return names;
}

// ---------------------------------------------------------------------------------------------

Sample boardingPass()
{
    // 8 by 3 inches. The tear line at 414 leaves a stub 162 wide, and stub positions are written
    // relative to it, so the stub moves as a whole.
    const double w = 576;
    const double h = 216;
    const double stub = 414;
    Artwork art(w, h);
    const pdf::ColorPtr navy = cmyk(1, 0.7f, 0, 0.35f);
    const pdf::ColorPtr sky = cmyk(0.45f, 0.1f, 0, 0);
    const pdf::ColorPtr label = grey(0.55f);
    // The background comes first because later steps paint over earlier ones.
    art.rect({0, 0, w, h}, cmyk(0.04f, 0.01f, 0, 0));
    art.rect({0, 0, w, 42}, navy);
    art.rect({0, 42, w, 3}, sky);
    art.rect({0, h - 10, w, 10}, navy);
    art.text(QStringLiteral("BOARDING PASS"), {18, 28}, sansBold(17), white());
    art.text(QStringLiteral("DEMO AIR"), {stub - 16, 28}, serifItalic(13), sky, Artwork::Right);
    art.text(QStringLiteral("BOARDING PASS"), {stub + 14, 27}, sansBold(10), white());
    // Runs from the lower edge of the light stripe, 42 + 3, to the top of the bottom band.
    art.dashedLine({stub, 45}, {stub, h - 10}, 0.8, grey(0.35f));
    // A small aircraft: fuselage, wings and tail.
    QPainterPath plane;
    plane.addRoundedRect(QRectF(126, 111, 34, 5), 2.5, 2.5);
    plane.moveTo(140, 113);
    plane.lineTo(133, 101);
    plane.lineTo(137, 101);
    plane.lineTo(149, 113);
    plane.lineTo(137, 125);
    plane.lineTo(133, 125);
    plane.closeSubpath();
    plane.moveTo(126, 113);
    plane.lineTo(123, 106);
    plane.lineTo(126, 106);
    plane.lineTo(131, 113);
    plane.closeSubpath();
    // The three parts overlap and all run clockwise on the page, so their windings add up and the
    // shape is solid. The default odd-even rule would leave holes where the wings cross the
    // fuselage.
    plane.setFillRule(Qt::WindingFill);
    art.fill(plane, sky);

    const Font small = sansBold(6.5);
    // Baselines of the captions. The matching values below are anchored by their top 4 points
    // lower, as 60 and 64 for the passenger; the stub's class stands beside its caption instead.
    // Moving a caption means moving its value too.
    struct
    {
        const char* text;
        double x;
        double y;
    } labels[] = {{"PASSENGER", 18, 60},  {"CLASS", 260, 60},  {"SEAT", 340, 60},     {"FROM", 18, 98},
                  {"TO", 172, 98},        {"LUGGAGE", 260, 98}, {"CARRIER", 18, 142}, {"FLIGHT", 110, 142},
                  {"DATE", 18, 174},      {"BOARDING", 110, 174}, {"GATE", 180, 174},
                  {"PASSENGER", stub + 14, 60}, {"FROM", stub + 14, 98}, {"TO", stub + 84, 98},
                  {"FLIGHT", stub + 14, 130}, {"DATE", stub + 84, 130}, {"BOARDING", stub + 14, 162},
                  {"GATE", stub + 70, 162}, {"SEAT", stub + 112, 162}, {"CLASS", stub + 14, 190}};
    for (const auto& l : labels)
        art.text(QLatin1String(l.text), {l.x, l.y}, small, label);

    // The artwork is copied here, so whatever is drawn on `art` after this line would not reach
    // the sample.
    Sample sample{QStringLiteral("Boarding Pass"), art, {}, {}, {}, {}};
    // The order has to match the cells of each row below, and the spelling has to match the names
    // used by the elements.
    sample.columns = QStringList{"Name", "From", "To", "Date", "Time", "Gate", "Carrier", "Flight No", "Class",
                                 "Seat", "Luggage", "Code"};
    const struct
    {
        const char* from;
        const char* fromCode;
        const char* to;
        const char* toCode;
    } routes[] = {{"Lisbon", "LIS", "Oslo", "OSL"},     {"Oslo", "OSL", "Lisbon", "LIS"},
                  {"Madrid", "MAD", "Vienna", "VIE"},   {"Vienna", "VIE", "Madrid", "MAD"},
                  {"Dublin", "DUB", "Athens", "ATH"}};
    const char* classes[] = {"Economy", "Economy", "Business", "Economy", "First"};
    // The multiplication sign is not ASCII, so these are read with fromUtf8 below, while the plain
    // texts go through QLatin1String.
    const char* luggage[] = {"1 × 23 kg", "Cabin only", "2 × 32 kg", "1 × 23 kg", "2 × 32 kg"};
    // Five flights repeat over three days, with route, number, class and luggage all chosen by i %
    // 5. Row 7 is the third route, flight 1044, on 11 MAR at 12:55, seat 17B, gate D22.
    for (int i = 0; i < rowCount; ++i) {
        const auto& route = routes[i % 5];
        const int flight = 1040 + 2 * (i % 5);
        // The seat row grows by two with each passenger, from 3 to 31, so no seat is given twice
        // even though the letters A to F repeat.
        const QString seat = QStringLiteral("%1%2").arg(3 + i * 2).arg(QChar('A' + i % 6));
        const QString date = QStringLiteral("%1 MAR 2026").arg(two(10 + i / 5));
        // The hour belongs to the flight, 6 to 18 in steps of three. The minutes come from the
        // row, so the same flight leaves at another minute each day.
        const QString time = QStringLiteral("%1:%2").arg(two(6 + (i % 5) * 3)).arg(two((i * 25) % 60));
        const QString gate = QStringLiteral("%1%2").arg(QChar('A' + i % 4)).arg(3 + (i * 7) % 30);
        // The last cell packs the row into one string for the barcode. Name, number, seat and
        // sequence are padded to 20, 6, 4 and 2 characters, so the fields keep their places: the
        // first row ends in "E007301 LISOSLDA 1040 003A 01". Each arg call fills the lowest
        // markers left, so the calls must stay in the order of the numbers.
        sample.rows << QStringList{people()[i],
                                   QLatin1String(route.from),
                                   QLatin1String(route.to),
                                   date,
                                   time,
                                   gate,
                                   QStringLiteral("Demo Air"),
                                   QStringLiteral("DA %1").arg(flight),
                                   QLatin1String(classes[i % 5]),
                                   seat,
                                   QString::fromUtf8(luggage[i % 5]),
                                   QStringLiteral("M1%1 E%2 %3%4DA %5 %6 %7")
                                       .arg(peopleAscii()[i].leftJustified(20, QLatin1Char(' ')))
                                       .arg(QStringLiteral("%1").arg(7301 + i * 13, 6, 10, QLatin1Char('0')))
                                       .arg(QLatin1String(route.fromCode), QLatin1String(route.toCode))
                                       .arg(flight)
                                       .arg(seat.rightJustified(4, QLatin1Char('0')))
                                       .arg(two(i + 1))};
    }
    const pdf::ColorPtr ink = cmyk(0.9f, 0.7f, 0.2f, 0.6f);
    // Several columns appear twice, once on each side of the tear line; both elements read the
    // same cell, so the two parts can not disagree.
    sample.texts = {
        // The main part.
        {"Name", {18, 64}, leftTop, sansBold(14), ink},
        {"Class", {260, 64}, leftTop, sans(12), ink},
        {"Seat", {340, 64}, leftTop, sansBold(18), navy},
        {"From", {18, 102}, leftTop, sansBold(20), ink},
        {"To", {172, 102}, leftTop, sansBold(20), ink},
        {"Luggage", {260, 102}, leftTop, sans(11), ink},
        {"Carrier", {18, 146}, leftTop, sans(11), ink},
        {"Flight No", {110, 146}, leftTop, sansBold(11), ink},
        {"Date", {18, 178}, leftTop, sans(11), ink},
        {"Time", {110, 178}, leftTop, sansBold(11), ink},
        {"Gate", {180, 178}, leftTop, sansBold(11), ink},
        // The stub.
        {"Name", {stub + 14, 64}, leftTop, sansBold(10), ink},
        {"From", {stub + 14, 102}, leftTop, sansBold(11), ink},
        {"To", {stub + 84, 102}, leftTop, sansBold(11), ink},
        {"Flight No", {stub + 14, 134}, leftTop, sans(9), ink},
        {"Date", {stub + 84, 134}, leftTop, sans(9), ink},
        {"Time", {stub + 14, 166}, leftTop, sansBold(9), ink},
        {"Gate", {stub + 70, 166}, leftTop, sansBold(9), ink},
        {"Seat", {stub + 112, 166}, leftTop, sansBold(9), ink},
        {"Class", {stub + 44, 184}, leftTop, sans(8), ink},
    };
    // For this two-dimensional symbology 48 is the width in millimetres, about 136 points, so the
    // symbol ends near x 396, short of the tear line at 414. The null colour keeps the element's
    // default.
    sample.barcodes = {{"Code", Symbology::PDF417, {260, 132}, 48, 1, {}}};
    return sample;
}

// ---------------------------------------------------------------------------------------------

struct EventTheme
{
    // Filled by position in eventTicket1 and eventTicket2. Seven neighbouring fields share the
    // colour type, so a reordering here would compile and silently swap colours.
    QString name;
    QString title;
    QString subtitle;
    // Also the colour of "ADMIT ONE", which stands on the band and has to contrast with it.
    pdf::ColorPtr paper;
    pdf::ColorPtr band;
    pdf::ColorPtr accent;
    pdf::ColorPtr titleInk;
    pdf::ColorPtr labelInk;
    pdf::ColorPtr valueInk;
    pdf::ColorPtr codeInk; // on the white panels behind the symbols
    Font titleFont;
    Symbology code;
    QString codePrefix;
};

Sample eventTicket(const EventTheme& theme)
{
    // 6 by 2.25 inches, with a stub 112 wide to the right of x 320.
    const double w = 432;
    const double h = 162;
    const double stub = 320;
    Artwork art(w, h);
    art.rect({0, 0, w, h}, theme.paper);
    art.rect({0, 0, 12, h}, theme.band);
    art.rect({12, 0, 3, h}, theme.accent);
    art.rect({stub, 0, w - stub, 30}, theme.band);
    art.dashedLine({stub, 0}, {stub, h}, 0.8, theme.labelInk);
    // The centres lie on the page edge, so only half of each circle shows, as a notch at either
    // end of the tear line.
    art.circle({stub, 0}, 7, cmyk(0, 0, 0, 0));
    art.circle({stub, h}, 7, cmyk(0, 0, 0, 0));
    art.text(theme.title, {26, 32}, theme.titleFont, theme.titleInk);
    art.text(theme.subtitle, {26, 47}, libSerifItalic(10), theme.labelInk);
    // Scanners want dark modules on a light ground with a quiet zone.
    art.roundedRect({20, 127, 79, 27}, 2, white());
    // Sized for the QR code at (232, 104): 17 mm are about 48 points, which leaves some 5 points
    // of white on each side. A larger symbol or another position needs a new panel.
    art.roundedRect({227, 99, 58, 58}, 3, white());
    art.text(QStringLiteral("ADMIT ONE"), {stub + (w - stub) / 2, 20}, sansBold(11), theme.paper, Artwork::Centre);
    // Diamonds along the main part's right side.
    for (int i = 0; i < 5; ++i) {
        QPainterPath diamond;
        // The centres lie at y 22, 51.5, 81, 110.5 and 140. At x 306 with a half width of 4 the
        // diamonds stay clear of both the QR panel, which ends at 285, and the tear line.
        const QPointF c(306, 22 + i * 29.5);
        diamond.moveTo(c + QPointF(0, -4));
        diamond.lineTo(c + QPointF(4, 0));
        diamond.lineTo(c + QPointF(0, 4));
        diamond.lineTo(c + QPointF(-4, 0));
        diamond.closeSubpath();
        art.fill(diamond, theme.accent);
    }

    const Font small = sansBold(6);
    struct
    {
        const char* text;
        double x;
        double y;
    } labels[] = {{"VENUE", 26, 62},          {"DATE", 26, 90},          {"TIME", 112, 90},
                  {"TABLE", 166, 90},         {"SEAT", 214, 90},         {"BOOKING", 26, 113},
                  {"DATE", stub + 12, 44},    {"TIME", stub + 12, 72},   {"TABLE", stub + 12, 100},
                  {"SEAT", stub + 60, 100},   {"BOOKING", stub + 12, 128}};
    for (const auto& l : labels)
        art.text(QLatin1String(l.text), {l.x, l.y}, small, theme.labelInk);

    Sample sample{theme.name, art, {}, {}, {}, {}};
    sample.columns = QStringList{"Date", "Time", "Seat", "Table", "Location", "Booking Code", "Data"};
    const char* venues[] = {"Grand Hall, North Wing", "Riverside Pavilion", "Old Town Theatre"};
    // Five tickets per day over three days. Row 7 is 15 May, 20:00, seat 8 at table 6, with
    // booking number 24017 + 7 * 37 = 24276.
    for (int i = 0; i < rowCount; ++i) {
        const QString date = QStringLiteral("%1 May 2026").arg(14 + i / 5);
        // Time and venue both follow i % 3, so a venue keeps one starting time.
        const QString time = i % 3 == 0 ? QStringLiteral("19:30") : i % 3 == 1 ? QStringLiteral("20:00")
                                                                               : QStringLiteral("20:30");
        const QString seat = QString::number(1 + i % 8);
        // Two rows in succession share a table, and their seats differ because the seat number
        // moves on with every row.
        const QString table = QString::number(3 + i / 2);
        const QString booking = QStringLiteral("%1-%2").arg(theme.codePrefix).arg(24017 + i * 37);
        // The day appears as text in the first cell and as an ISO date in the last. Both come from
        // 14 + i / 5 and have to be changed together.
        sample.rows << QStringList{date,
                                   time,
                                   seat,
                                   table,
                                   QLatin1String(venues[i % 3]),
                                   booking,
                                   QStringLiteral("TICKET:%1;TABLE:%2;SEAT:%3;DATE:2026-05-%4")
                                       .arg(booking, table, seat, two(14 + i / 5))};
    }
    const pdf::ColorPtr ink = theme.valueInk;
    sample.texts = {
        {"Location", {26, 66}, leftTop, libSansBold(11), ink},
        {"Date", {26, 94}, leftTop, libSansBold(11), ink},
        {"Time", {112, 94}, leftTop, libSansBold(11), ink},
        {"Table", {166, 94}, leftTop, libSansBold(11), ink},
        {"Seat", {214, 94}, leftTop, libSansBold(11), ink},
        {"Booking Code", {26, 116}, leftTop, mono(9), ink},
        {"Date", {stub + 12, 48}, leftTop, libSans(10), ink},
        {"Time", {stub + 12, 76}, leftTop, libSansBold(10), ink},
        {"Table", {stub + 12, 104}, leftTop, libSansBold(10), ink},
        {"Seat", {stub + 60, 104}, leftTop, libSansBold(10), ink},
        {"Booking Code", {stub + 12, 132}, leftTop, mono(7.5), ink},
    };
    // The symbols take codeInk and not valueInk, because they stand on white panels and the values
    // of the first theme are white themselves.
    sample.barcodes = {
        {"Booking Code", theme.code, {26, 132}, 6, 0.8, theme.codeInk},
        {"Data", Symbology::QRCode, {232, 104}, 17, 1, theme.codeInk},
    };
    return sample;
}

Sample eventTicket1()
{
    // A dark theme: values are white on the paper, and the symbols reuse the paper's own dark mix
    // on their white panels. The prefix is in capitals, which Code 93 encodes directly.
    return eventTicket({QStringLiteral("Event Ticket 1"), QStringLiteral("WINTER GALA 2026"),
                        QStringLiteral("An evening of music and fine dining"), cmyk(0.75f, 0.65f, 0.4f, 0.85f),
                        cmyk(0.1f, 0.3f, 0.9f, 0.05f), cmyk(0.05f, 0.2f, 0.7f, 0), cmyk(0.05f, 0.2f, 0.7f, 0),
                        grey(0.3f), white(), cmyk(0.75f, 0.65f, 0.4f, 0.85f), serifBold(20), Symbology::Code93, QStringLiteral("WG")});
}

Sample eventTicket2()
{
    // A light theme. The lower-case prefix suits Code 128, which has small letters in its own
    // character set; Code 93's basic set has capitals only.
    return eventTicket({QStringLiteral("Event Ticket 2"), QStringLiteral("Spring Jazz Night"),
                        QStringLiteral("Live on three stages"), cmyk(0, 0.02f, 0.06f, 0),
                        cmyk(0, 0.85f, 0.55f, 0), cmyk(0.6f, 0, 0.25f, 0), cmyk(0, 0.85f, 0.55f, 0.1f),
                        grey(0.5f), cmyk(0.7f, 0.6f, 0.5f, 0.8f), cmyk(0.7f, 0.6f, 0.5f, 0.8f), libSansBold(22),
                        Symbology::Code128,
                        QStringLiteral("sj")});
}

// ---------------------------------------------------------------------------------------------

Sample eventTicket3()
{
    // Upright, 2.75 by 6 inches. The tear line is horizontal here and leaves a voucher 132 high at
    // the bottom.
    const double w = 198;
    const double h = 432;
    const double tear = 300;
    Artwork art(w, h);
    const pdf::ColorPtr teal = cmyk(0.85f, 0.1f, 0.45f, 0.1f);
    const pdf::ColorPtr sun = cmyk(0, 0.3f, 0.95f, 0);
    const pdf::ColorPtr ink = cmyk(0.8f, 0.5f, 0.5f, 0.7f);
    art.rect({0, 0, w, h}, cmyk(0.02f, 0, 0.05f, 0));
    art.rect({0, 0, w, 96}, teal);
    art.circle({160, 30}, 18, sun);
    // Stripes at y 70, 77 and 84, inside the header that ends at 96. The literal 70.0 makes the
    // sum a double; an int variable inside the braces would be a narrowing conversion.
    for (int i = 0; i < 3; ++i)
        art.rect({0, 70.0 + i * 7, w, 3}, cmyk(0.6f, 0, 0.3f, 0));
    art.text(QStringLiteral("OPEN AIR"), {16, 40}, sansBold(22), white());
    art.text(QStringLiteral("Summer Festival · Day Ticket"), {16, 58}, sans(9), white());
    const struct
    {
        const char* text;
        double x;
    } boxes[] = {{"GATE", 16}, {"ROW", 72}, {"SEAT", 128}};
    // Each box is 52 wide with a gap of 4 to the next, so the centres are x + 26, that is 42, 98
    // and 154. The value elements below repeat these numbers and have to follow when a box moves.
    for (const auto& b : boxes) {
        art.frame({b.x, 110, 52, 48}, 4, 1, teal);
        art.text(QLatin1String(b.text), {b.x + 26, 122}, sansBold(6.5), teal, Artwork::Centre);
    }
    art.text(QStringLiteral("DOORS OPEN"), {16, 182}, sansBold(6.5), teal);
    art.text(QStringLiteral("Scan at the gate"), {99, 292}, sans(6.5), grey(0.55f), Artwork::Centre);
    art.dashedLine({0, tear}, {w, tear}, 0.8, grey(0.45f));
    art.text(QStringLiteral("EXTRAS VOUCHER"), {16, 322}, sansBold(10), teal);
    art.text(QStringLiteral("Show this code at the bar"), {16, 336}, sans(7), grey(0.55f));
    art.text(QStringLiteral("or the merchandise stand."), {16, 346}, sans(7), grey(0.55f));
    art.rect({0, h - 8, w, 8}, teal);

    Sample sample{QStringLiteral("Event Ticket 3"), art, {}, {}, {}, {}};
    sample.columns = QStringList{"Gate", "Row", "Seat", "Time", "Extras"};
    const char* extras[] = {"DRINK", "DRINK+MERCH", "PARKING", "DRINK+PARKING", "NONE"};
    // Three rows in succession share a seating row and differ in gate. The first eight get the
    // earlier time, the other seven the later one. Row 7 has gate B, row 6, seat 18 and the code
    // "OA26-05008-B6-PARKING".
    for (int i = 0; i < rowCount; ++i) {
        const QString gate = QString(QChar('A' + i % 3));
        const QString row = QString::number(4 + i / 3);
        const QString seat = QString::number(11 + i);
        sample.rows << QStringList{gate, row, seat, i < 8 ? QStringLiteral("16:00") : QStringLiteral("17:30"),
                                   QStringLiteral("OA26-%1-%2%3-%4")
                                       .arg(QStringLiteral("%1").arg(5001 + i, 5, 10, QLatin1Char('0')), gate, row,
                                            QLatin1String(extras[i % 5]))};
    }
    sample.texts = {
        {"Gate", {42, 130}, centreTop, sansBold(20), ink},
        {"Row", {98, 130}, centreTop, sansBold(20), ink},
        {"Seat", {154, 130}, centreTop, sansBold(20), ink},
        {"Time", {16, 186}, leftTop, sansBold(16), ink},
    };
    // One column feeds both symbols, so the entrance and the voucher carry the same code. The
    // first is 26 mm, about 74 points, and centred on the page above its caption; the second lies
    // below the tear line and ends above the bottom band.
    sample.barcodes = {
        {"Extras", Symbology::QRCode, {62, 204}, 26, 1, ink},
        {"Extras", Symbology::QRCode, {116, 352}, 20, 1, ink},
    };
    return sample;
}

// ---------------------------------------------------------------------------------------------

Sample giftCard()
{
    // Card measures in millimetres turned into points at 72 to the inch, about 242.6 by 153.1. The
    // right-hand positions are therefore written from `w` and not as round numbers.
    const double w = 85.6 * 72 / 25.4;
    const double h = 54 * 72 / 25.4;
    Artwork art(w, h);
    const pdf::ColorPtr plum = cmyk(0.55f, 0.95f, 0.1f, 0.25f);
    const pdf::ColorPtr rose = cmyk(0.1f, 0.6f, 0, 0);
    art.roundedRect({0, 0, w, h}, 9, plum);
    // This circle and the next reach past the page, and the page edge cuts them off.
    art.circle({w - 20, 10}, 62, rose);
    art.circle({w - 8, 40}, 34, cmyk(0.05f, 0.35f, 0, 0));
    // A light ground for the barcode, the number under it and the small value, all placed inside
    // its area from y 88 to 142.
    art.roundedRect({12, 88, w - 24, 54}, 5, white());
    art.text(QStringLiteral("GIFT CARD"), {14, 48}, sansBold(15), white());
    art.text(QStringLiteral("PIN"), {w - 86, 71}, sansBold(6), cmyk(0, 0.2f, 0, 0));
    // A bow: two loops and a knot.
    QPainterPath bow;
    bow.addEllipse(QPointF(28, 72), 8, 4.5);
    bow.addEllipse(QPointF(44, 72), 8, 4.5);
    bow.setFillRule(Qt::WindingFill);
    art.fill(bow, cmyk(0, 0.1f, 0.8f, 0));
    // Drawn after the loops, because it hides the point at x 36 where they touch: one spans 20 to
    // 36, the other 36 to 52.
    art.circle({36, 72}, 3.5, cmyk(0, 0.3f, 0.9f, 0.1f));

    Sample sample{QStringLiteral("Gift Card"), art, {}, {}, {}, {}};
    sample.columns = QStringList{"Shop", "Value", "Code 1", "Code 2"};
    const char* shops[] = {"The Book Nook", "Green Grocer", "Corner Café"};
    const int values[] = {10, 25, 50, 100, 20};
    // Shops repeat every three rows and values every five, so the 15 rows show each pairing of the
    // two exactly once.
    for (int i = 0; i < rowCount; ++i) {
        // The first code stays at eight digits over all rows. The second is cut to four digits and
        // padded again: row 8 gives 4821 + 5864 = 10685, which becomes "0685".
        sample.rows << QStringList{QString::fromUtf8(shops[i % 3]), QStringLiteral("€%1").arg(values[i % 5]),
                                   QStringLiteral("GC%1").arg(60400117 + i * 9137),
                                   QStringLiteral("%1").arg((4821 + i * 733) % 10000, 4, 10, QLatin1Char('0'))};
    }
    const pdf::ColorPtr ink = cmyk(0.6f, 0.9f, 0.2f, 0.5f);
    // The value is shown twice, large in white on the card and small in dark ink on the panel.
    // Both are anchored on the right, so "€100" grows to the left and not over the edge.
    sample.texts = {
        {"Shop", {14, 14}, leftTop, libSansBold(10), white()},
        {"Value", {w - 14, 36}, rightTop, sansBold(24), white()},
        {"Value", {w - 20, 98}, rightTop, sansBold(9), ink},
        {"Code 1", {w / 2, 130}, centreTop, ocrb(7), ink},
        {"Code 2", {w - 86, 75}, leftTop, mono(8), white()},
    };
    sample.barcodes = {{"Code 1", Symbology::Code128, {81, 96}, 11, 1, ink}};
    return sample;
}

// ---------------------------------------------------------------------------------------------

Sample inventoryTag()
{
    // 3 by 1.5 inches. The dark block takes x 4 to 62, and its two words are centred on 33, the
    // middle of it.
    const double w = 216;
    const double h = 108;
    Artwork art(w, h);
    const pdf::ColorPtr steel = cmyk(0.55f, 0.35f, 0.25f, 0.45f);
    art.roundedRect({0, 0, w, h}, 6, cmyk(0, 0, 0, 0.06f));
    art.frame({4, 4, w - 8, h - 8}, 4, 1.2, steel);
    art.rect({4, 4, 58, h - 8}, steel);
    art.text(QStringLiteral("ASSET"), {33, 46}, sansBold(10), white(), Artwork::Centre);
    art.text(QStringLiteral("TAG"), {33, 60}, sansBold(10), white(), Artwork::Centre);
    art.text(QStringLiteral("PROPERTY OF THE IT DEPARTMENT · DO NOT REMOVE"), {138, 98}, sans(4.5), steel,
             Artwork::Centre);

    Sample sample{QStringLiteral("Inventory Tag"), art, {}, {}, {}, {}};
    sample.columns = QStringList{"ID", "Code"};
    const char* kinds[] = {"LAPTOP", "MONITOR", "DOCK", "PHONE", "PRINTER"};
    for (int i = 0; i < rowCount; ++i) {
        // One number goes into both cells, so the readable line "LAPTOP #10041" and the code
        // "IT-10041" name the same item.
        const int number = 10041 + i * 17;
        sample.rows << QStringList{QStringLiteral("%1 #%2").arg(QLatin1String(kinds[i % 5])).arg(number),
                                   QStringLiteral("IT-%1").arg(number)};
    }
    // Centred on x 138 like the small print at the bottom of the artwork, so names of different
    // lengths stay in the middle of the free area.
    sample.texts = {{"ID", {138, 14}, centreTop, ocrb(10), black()}};
    sample.barcodes = {{"Code", Symbology::Code93, {104, 34}, 13, 0.85, black()}};
    return sample;
}

// ---------------------------------------------------------------------------------------------

Sample wifiCard()
{
    // 3.5 by 2 inches, with the header in the top 34 points.
    const double w = 252;
    const double h = 144;
    Artwork art(w, h);
    const pdf::ColorPtr blue = cmyk(0.8f, 0.35f, 0, 0);
    const pdf::ColorPtr dark = cmyk(0.85f, 0.55f, 0.3f, 0.5f);
    art.rect({0, 0, w, h}, white());
    art.rect({0, 0, w, 34}, blue);
    // The signal symbol: three arcs and a dot.
    for (int i = 0; i < 3; ++i) {
        // Radii 6, 11 and 16 around the point (26, 26). Angles run anticlockwise from the right,
        // so 50 plus a sweep of 80 ends at 130, an arch symmetrical about straight up.
        const double r = 6 + i * 5;
        QPainterPath arc;
        // Starts the path at the beginning of the arc. Without it arcTo would first draw a line
        // from the origin.
        arc.arcMoveTo(QRectF(26 - r, 26 - r, 2 * r, 2 * r), 50);
        arc.arcTo(QRectF(26 - r, 26 - r, 2 * r, 2 * r), 50, 80);
        QPainterPathStroker stroker;
        stroker.setWidth(2.4);
        stroker.setCapStyle(Qt::RoundCap);
        // An open arc has to become the outline of a stroke before it is filled; filled as it is,
        // it would give a solid segment between the arc and its chord.
        art.fill(stroker.createStroke(arc), white());
    }
    art.circle({26, 25}, 2.2, white());
    art.text(QStringLiteral("Guest Wi-Fi"), {48, 23}, sansBold(14), white());
    // The network name is also part of the code column below, after "S:", and the two have to
    // agree.
    art.text(QStringLiteral("Network: Guests"), {w - 12, 22}, sans(7), white(), Artwork::Right);
    const Font small = sansBold(6);
    art.text(QStringLiteral("USERNAME"), {14, 54}, small, grey(0.5f));
    art.text(QStringLiteral("PASSWORD"), {14, 86}, small, grey(0.5f));
    art.text(QStringLiteral("VALID FOR"), {14, 118}, small, grey(0.5f));
    art.text(QStringLiteral("Scan to connect"), {203, 134}, sans(6), grey(0.5f), Artwork::Centre);
    art.rect({0, h - 4, w, 4}, blue);

    Sample sample{QStringLiteral("Wi-Fi Card"), art, {}, {}, {}, {}};
    sample.columns = QStringList{"Time", "Username", "Password", "Code"};
    const char* times[] = {"1 hour", "24 hours", "7 days"};
    const char* words[] = {"maple", "river", "cobalt", "amber", "falcon"};
    for (int i = 0; i < rowCount; ++i) {
        const QString user = QStringLiteral("guest%1").arg(101 + i * 3);
        const QString password = QStringLiteral("%1-%2").arg(QLatin1String(words[i % 5])).arg(4711 + i * 89);
        // The last cell joins the username and password of the same row in the form that phones
        // read as Wi-Fi settings. Semicolons, colons, commas and backslashes would need escaping
        // there; the words, digits and hyphens used here contain none.
        sample.rows << QStringList{QLatin1String(times[i % 3]), user, password,
                                   QStringLiteral("WIFI:T:WPA2-EAP;S:Guests;I:%1;P:%2;;").arg(user, password)};
    }
    // Username and password start 4 points below their captions, while the time stands to the
    // right of its own at x 58.
    sample.texts = {
        {"Username", {14, 58}, leftTop, mono(12), dark},
        {"Password", {14, 90}, leftTop, {"DejaVu Sans Mono", "Bold", 12}, dark},
        {"Time", {58, 111.5}, leftTop, sans(9), dark},
    };
    // 26 mm are about 74 points, so the symbol is centred near x 203, where the caption beneath it
    // is centred too.
    sample.barcodes = {{"Code", Symbology::QRCode, {166, 48}, 26, 1, dark}};
    return sample;
}

} // namespace

// Builds the samples anew on each call. The builders already measure their captions, so a font
// family that is not installed throws here, before a sample is written.
std::vector<Sample> allSamples()
{
    return {boardingPass(), eventTicket1(), eventTicket2(), eventTicket3(), giftCard(), inventoryTag(), wifiCard()};
}

} // namespace samples
