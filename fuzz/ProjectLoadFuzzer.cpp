#include "ProjectFuzzSupport.h"

#include "app/model/DocumentModel.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A file opened as the program opens a project (a package, or the older data-stream form when it
// is no ZIP archive) into a document that holds a project already. A load that fails does so with
// the program's own exception, not fatal, and leaves the document as it was; one that succeeds
// saves (what loads must save), and the saved file loads again to the same content.
//
// PROJECT_FUZZER_SEEDS=<folder> writes seed files there and exits.

namespace {

using namespace app::model;

const char* const kName = "ProjectLoadFuzzer";

using fuzzsupport::scratchFolder;

// A one-page PDF with a correct cross-reference table.
QByteArray onePagePdf()
{
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const int xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

std::unique_ptr<SCDocument> makeDocument(const toolbox::qt::model::UndoStackPtr& stack)
{
    auto document = std::make_unique<SCDocument>(stack);
    document->documentModel()->table()->setRows({{"Name", "Code"}, {"Ann", "1"}});
    return document;
}

// The root's content in a form that compares exactly.
QByteArray content(const SCDocument& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    document.serialize(std::make_shared<toolbox::qt::model::serializer::Xml>(document.versionHandler()), &buffer);
    return bytes;
}

void writeSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    toolbox::qt::model::UndoStackPtr stack(new QUndoStack);
    auto document = makeDocument(stack);
    const QString pdf = scratchFolder() + QStringLiteral("/art.pdf");
    fuzzsupport::writeFile(pdf, onePagePdf());
    auto model = document->documentModel();
    model->createFromPdf(pdf);
    model->table()->setRows({{"Name", "Code"}, {"Ann", "1"}, {"Bob", "2"}});
    auto page = std::dynamic_pointer_cast<PageTemplate>(model->pageTemplates()->at(0));
    page->append(QStringLiteral("app::model::TextElement"));
    page->append(QStringLiteral("app::model::BarcodeElement"));
    page->append(QStringLiteral("app::model::ImageElement"));
    saveProject(*document, folder + QStringLiteral("/project.stubcraft"));
    QFile older(folder + QStringLiteral("/older.stubcraft"));
    older.open(QIODevice::WriteOnly);
    document->serialize(std::make_shared<toolbox::qt::model::serializer::Binary>(document->versionHandler()), &older);
    older.close();
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startProjectFuzzing();
    if (const char* seeds = std::getenv("PROJECT_FUZZER_SEEDS"))
        writeSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = scratchFolder() + QStringLiteral("/input.stubcraft");
    fuzzsupport::writeFile(input, QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));

    toolbox::qt::model::UndoStackPtr stack(new QUndoStack);
    auto document = makeDocument(stack);
    const QByteArray before = content(*document);
    if (fuzzsupport::refusedCleanly(kName, [&] { loadProject(*document, input); })) {
        if (content(*document) != before)
            fuzzsupport::fail(kName, "a failed load changed the document");
        stack->clear();
        return 0;
    }

    // What loads must save, and load again the same.
    const QString saved = scratchFolder() + QStringLiteral("/saved.stubcraft");
    QFile::remove(saved);
    try {
        saveProject(*document, saved);
    } catch (const std::exception& e) {
        fuzzsupport::fail(kName, "a loaded project does not save:", e.what());
    }
    toolbox::qt::model::UndoStackPtr otherStack(new QUndoStack);
    auto other = makeDocument(otherStack);
    try {
        loadProject(*other, saved);
    } catch (const std::exception& e) {
        fuzzsupport::fail(kName, "a saved project does not load:", e.what());
    }
    if (content(*other) != content(*document))
        fuzzsupport::fail(kName, "a saved project loads different");
    otherStack->clear();
    stack->clear();
    return 0;
}
