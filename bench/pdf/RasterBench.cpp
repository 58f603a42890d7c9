
// Renders a US Letter artwork page (vector text and paths, one JPEG) about 1000 pixels wide,
// the way the page editor redraws it. Run by hand on a Release build, on one core:
//   taskset -c 0 build/release/bench/pdf_raster_bench
// FirstRender includes making and opening the page's one-page copy; CachedRender reuses it.
#include "pdf/IPDFDrawingContext.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Library.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

constexpr double pageWidth = 612, pageHeight = 792;
constexpr int pixelWidth = 1000;
// 792 * 1000 / 612 = 1294.1, rounded to 1294 pixels, which keeps the page's proportions.
const int pixelHeight = static_cast<int>(std::lround(pageHeight * pixelWidth / pageWidth));

QByteArray photoJpeg()
{
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 900);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(230, 180, 60));
    painter.fillRect(image.rect(), gradient);
    // Position, size and hue follow from i alone, so each run encodes the same picture. Ellipse 10
    // has hue 370 % 360 = 10, its centre at (970, 530) and radii 50 and 40.
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
        painter.drawEllipse(QPointF((i * 97) % 1200, (i * 53) % 900), 40 + i % 50, 30 + i % 40);
    }
    // Finishes the drawing before the writer reads the image.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return bytes;
}

std::string artworkContent()
{
    std::ostringstream out;
    // PDF numbers need a point as decimal separator and no digit grouping; another global locale
    // could write numbers that break the operators.
    out.imbue(std::locale::classic());
    // Background panels and a frame.
    out << "0.95 0.93 0.88 rg 0 0 612 792 re f\n";
    out << "0.1 0.2 0.5 RG 4 w 18 18 576 756 re S\n";
    // A grid of 12 columns and 10 rows, counted from the bottom left as PDF coordinates are. Panel
    // 13 is the second of the second row: x = 30 + 46 = 76, y = 40 + 12 = 52, with red 0.8 and
    // blue 0.6.
    for (int i = 0; i < 120; ++i)
        out << 0.2 + (i % 7) * 0.1 << " 0.4 " << 0.9 - (i % 5) * 0.1 << " rg " << 30 + (i % 12) * 46
            << " " << 40 + (i / 12) * 12 << " 40 8 re f\n";
    // Guilloche-like curves.
    out << "0.5 w\n";
    // Each curve starts and ends at height y, with one control point 60 above and the other 60
    // below, which gives an S shape. The twelve lie 12 points apart, from y = 230 to 362.
    for (int i = 0; i < 12; ++i) {
        const double y = 230 + i * 12;
        out << (i % 3) * 0.3 << " 0.3 0.6 RG 40 " << y << " m 180 " << y + 60 << " 400 " << y - 60
            << " 572 " << y << " c S\n";
    }
    // A CMYK panel and the photo.
    out << "0 0.7 1 0 k 330 520 240 200 re f\n";
    // The matrix stretches the image's unit square to 280 x 210 points at (40, 515), the 4:3 shape
    // of the 1200 x 900 photo. q and Q confine it to the image; without them the text below would
    // be scaled too.
    out << "q 280 0 0 210 40 515 cm /Im0 Do Q\n";
    // Text: a title and a block of small print.
    out << "BT 0 0 0 rg /F2 36 Tf 40 745 Td (SUMMER FESTIVAL 2027) Tj ET\n";
    // The fill colour is still the title's black, since ET does not reset it. The ' operator moves
    // down by the leading of 11 before it shows its string, so the lines run from y = 469 to 480 -
    // 24 * 11 = 216.
    out << "BT /F1 9 Tf 11 TL 40 480 Td\n";
    for (int line = 0; line < 24; ++line)
        out << "(Admission " << line
            << ": valid for one person, keep this ticket with you at all times. No re-entry.) '\n";
    out << "ET\n";
    return out.str();
}

QByteArray artwork()
{
    auto qpdf = QPDF::create();
    QPDF& pdf = *qpdf;
    pdf.emptyPDF();
    const QByteArray jpeg = photoJpeg();
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, jpeg.toStdString());
    // The stream holds the JPEG bytes as encoded, and /DCTDecode tells the reader so. Width and
    // height must match the image made in photoJpeg().
    image.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Image /Width 1200 /Height 900 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /DCTDecode >>"));
    QPDFObjectHandle page = QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << "
        "/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
        "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> >> >> >>");
    page.getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
    // The stream is an object of this PDF and cannot be written into the parsed text above, so it
    // is attached afterwards. The key must be the name that the content stream draws, /Im0.
    page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, artworkContent()));
    // Pages have to be indirect objects; false appends the page at the end instead of the front.
    pdf.addPage(pdf.makeIndirectObject(page), false);
    return pdf::backend::Document(qpdf).saveToBytes();
}

const QByteArray& artworkBytes()
{
    // Built at the first call and shared afterwards. The benchmarks first call this before their
    // loop or with the timer paused, so making the artwork is not timed.
    static const QByteArray bytes = artwork();
    return bytes;
}

// 1000 / 612 is about 1.634 pixels per point, the same on both axes.
const pdf::Transform2D fitWidth =
    pdf::Transform2D::scaling(pixelWidth / pageWidth, pixelWidth / pageWidth);

void FirstRender(benchmark::State& state)
{
    auto context = pdf::backend::Library().createDrawingContext({pixelWidth, pixelHeight}, false);
    std::shared_ptr<pdf::IPDFDocument> document;
    for (auto _ : state) {
        state.PauseTiming();
        // A new document per pass means that drawPage() cannot reuse a copy made in an earlier
        // pass. Releasing the old document, opening the new one and clearing all happen while the
        // timer is paused.
        document.reset();
        document = std::make_shared<pdf::backend::Document>(artworkBytes(), "artwork.pdf");
        context->clear({255, 255, 255, 255});
        state.ResumeTiming();
        context->drawPage(document->page(0), fitWidth);
    }
}

void CachedRender(benchmark::State& state)
{
    const bool alpha = state.range(0) != 0;
    auto document = std::make_shared<pdf::backend::Document>(artworkBytes(), "artwork.pdf");
    auto context = pdf::backend::Library().createDrawingContext({pixelWidth, pixelHeight}, alpha);
    // An untimed draw that leaves the page's copy in place, so that the loop times redraws alone.
    context->drawPage(document->page(0), fitWidth);
    for (auto _ : state) {
        context->clear({255, 255, 255, 255});
        context->drawPage(document->page(0), fitWidth);
    }
}

// Each redraw at another zoom (the copy is cached, the view is new every time).
void CachedCopyNewZoom(benchmark::State& state)
{
    auto document = std::make_shared<pdf::backend::Document>(artworkBytes(), "artwork.pdf");
    auto context = pdf::backend::Library().createDrawingContext({pixelWidth, pixelHeight}, false);
    context->drawPage(document->page(0), fitWidth);
    int step = 0;
    for (auto _ : state) {
        // The zoom runs from 1.001 to 1.997 in steps of 0.001 and starts over after 997 draws.
        const double zoom = 1.0 + 0.001 * (1 + step++ % 997);
        context->clear({255, 255, 255, 255});
        context->drawPage(document->page(0),
                          pdf::Transform2D::scaling(zoom * pixelWidth / pageWidth, zoom * pixelWidth / pageWidth));
    }
}

// The editor zoomed to 400 %: a 1000-pixel view onto the middle of the page.
void CachedRenderZoomed(benchmark::State& state)
{
    auto document = std::make_shared<pdf::backend::Document>(artworkBytes(), "artwork.pdf");
    auto context = pdf::backend::Library().createDrawingContext({pixelWidth, pixelHeight}, false);
    // About 6.54 pixels per point, so the view covers roughly 153 x 198 points of the page. The
    // translation puts the page point (306, 600), once scaled, at the centre of the view, pixel
    // (500, 647).
    const double scale = 4 * pixelWidth / pageWidth;
    const pdf::Transform2D zoomed = pdf::Transform2D::scaling(scale, scale).then(
        pdf::Transform2D::translation(-scale * 306 + pixelWidth / 2.0,
                                      -scale * 600 + pixelHeight / 2.0));
    for (auto _ : state) {
        context->clear({255, 255, 255, 255});
        context->drawPage(document->page(0), zoomed);
    }
}

} // namespace

// The count is fixed because the library would otherwise choose it from the timed part alone,
// however long the paused document setup takes.
BENCHMARK(FirstRender)->Unit(benchmark::kMillisecond)->Iterations(20);
// Runs twice, without and with an alpha channel in the drawing context.
BENCHMARK(CachedRender)->Arg(0)->Arg(1)->ArgName("alpha")->Unit(benchmark::kMillisecond);
BENCHMARK(CachedCopyNewZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedRenderZoomed)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // --artwork=<path> writes the page rendered here, to look at or to time other renderers on.
    for (int i = 1; i < argc; ++i) {
        // Handled before the benchmark library starts, so this option writes the file and exits
        // without timing anything. The prefix is 10 characters long, hence mid(10). The exit code
        // is 1 when the file cannot be opened or nothing is written.
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--artwork=")) {
            QFile file(QString::fromLocal8Bit(arg.mid(10)));
            return file.open(QIODevice::WriteOnly) && file.write(artworkBytes()) > 0 ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
