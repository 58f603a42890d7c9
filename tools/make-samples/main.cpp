// Makes the sample projects shipped with the program, and a preview of each, into the folder
// named on the command line. Run by make-samples.sh; see there.
#include "Samples.h"

#include "app/generation/DocumentServices.h"
#include "app/generation/PdfServices.h"
#include "app/model/MetaTypes.h"
#include "app/runtime/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make-samples OUTPUT-FOLDER\n");
        return 2;
    }
    const QString folder = arguments.at(1);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Can not make the folder %s\n", qPrintable(folder));
        return 1;
    }

    app::model::registerMetaTypes();
    installDocumentServices();
    PdfServices::instance().initLibrary();
    // The OCR fonts come from the program's resources, as at start-up.
    registerApplicationFonts();
    int status = 0;
    try {
        for (const samples::Sample& sample : samples::allSamples()) {
            const samples::Written written = samples::writeSample(sample, folder, {600, 400});
            std::printf("%-16s %7lld bytes, preview %7lld bytes\n", qPrintable(sample.name),
                        QFileInfo(written.project).size(), QFileInfo(written.preview).size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    PdfServices::instance().shutdown();
    return status;
}
