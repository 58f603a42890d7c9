/*
 * Prepares a process for fuzzing project files and turns broken expectations into crashes that the
 * fuzzer records. startProjectFuzzing has to run before the first project is loaded, because it
 * registers the types and installs the artwork services. A target then puts its input below
 * scratchFolder with writeFile and runs the load through refusedCleanly, which tells success from
 * a clean refusal and ends in fail for other standard exceptions.
 */
#pragma once

#include "FuzzSupport.h"

#include "app/model/ArtworkServices.h"
#include "app/model/MetaTypes.h"
#include "app/model/SCDocument.h"
#include "pdf/IPDFDocument.h"
#include "pdf/ISourceProvider.h"
#include "pdf/backend/Library.h"
#include "toolbox/error/Error.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <exception>
#include <memory>

namespace fuzzsupport {

// The artwork services as the program installs them, without the page cache's renders.
class ArtworkServices : public app::model::IArtworkServices
{
public:
    std::shared_ptr<pdf::IPDFLibrary> library() override { return m_library; }
    std::shared_ptr<pdf::ISourceProvider> permanentSource(const std::shared_ptr<pdf::IPDFDocument>& document,
                                                          int) override
    {
        // Each call makes a new source that shares ownership of the document and is recorded
        // nowhere, so removeSource has nothing to release.
        return std::make_shared<Source>(document);
    }
    void removeSource(const std::shared_ptr<pdf::ISourceProvider>&) override {}

private:
    class Source : public pdf::ISourceProvider
    {
    public:
        explicit Source(std::shared_ptr<pdf::IPDFDocument> document)
            : m_document(std::move(document))
        {
        }
        std::shared_ptr<pdf::IPDFDocument> document() override { return m_document; }
        QImage image() override { return QImage(); }
        QImage scaledImage(double) override { return QImage(); }
        QSizeF size() override { return QSizeF(100, 100); }

    private:
        std::shared_ptr<pdf::IPDFDocument> m_document;
    };

    std::shared_ptr<pdf::IPDFLibrary> m_library = std::make_shared<pdf::backend::Library>();
};

// Start-up of the project fuzzers: the program's types and artwork services.
inline void startProjectFuzzing()
{
    startLastingGuiApplication();
    silence();
    app::model::registerMetaTypes();
    // Static because setArtworkServices receives its address, so the object must outlive this
    // call.
    static ArtworkServices services;
    app::model::setArtworkServices(&services);
}

// A folder for the files of one run.
inline QString scratchFolder()
{
    // Created on the first call and shared by later runs in the process, so a file from an earlier
    // input stays until it is overwritten or removed.
    static QTemporaryDir folder;
    return folder.path();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure too, since a truncated file would test another input.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

[[noreturn]] inline void fail(const char* fuzzer, const char* what, const char* detail = "")
{
    std::fprintf(stderr, "%s: %s %s\n", fuzzer, what, detail);
    __builtin_trap();
}

// Outside input may fail only with the program's own, not fatal, exception.
template <typename Action>
bool refusedCleanly(const char* fuzzer, Action&& action)
{
    try {
        action();
        return false;
    } catch (const toolbox::error::exception& e) {
        if (e.fatal)
            fail(fuzzer, "fatal exception:", e.what());
        return true;
    } catch (const std::exception& e) {
        fail(fuzzer, "foreign exception:", e.what());
    }
}

} // namespace fuzzsupport
