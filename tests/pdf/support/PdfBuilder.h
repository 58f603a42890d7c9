#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

namespace pdftest {

// Builds tiny PDFs for the tests with qpdf's object model. Objects are given in PDF syntax;
// references in that syntax ("5 0 R") name objects made earlier (see objectRef).
class PdfBuilder
{
public:
    PdfBuilder();

    QPDF& pdf() { return *m_pdf; }
    QPDFObjectHandle pagesRoot();

    // A direct object parsed from `text` (references resolve in this document).
    QPDFObjectHandle direct(const std::string& text);
    // A new indirect object parsed from `text`.
    QPDFObjectHandle object(const std::string& text);
    // A new indirect stream with `data` (stored as given) and the dictionary `dictionary`.
    QPDFObjectHandle stream(const std::string& data, const std::string& dictionary = "<< >>");
    // A stream whose data is Flate-compressed, with /Filter /FlateDecode.
    QPDFObjectHandle compressedStream(const std::string& data,
                                      const std::string& dictionary = "<< >>");
    // "n 0 R" for an indirect object, to be used inside PDF syntax.
    static std::string ref(QPDFObjectHandle object);

    // A page (dictionary in PDF syntax, without /Type and /Parent) appended to `parent` (the
    // root when null); the Count of every ancestor grows.
    QPDFObjectHandle addPage(const std::string& dictionary = "<< /MediaBox [0 0 612 792] >>",
                             QPDFObjectHandle parent = QPDFObjectHandle());
    // An intermediate page-tree node with extra entries (such as inheritable attributes).
    QPDFObjectHandle addPagesNode(const std::string& dictionary = "<< >>",
                                  QPDFObjectHandle parent = QPDFObjectHandle());
    void setContents(QPDFObjectHandle page, const std::string& content);
    // An optional-content group listed in the catalog's /OCProperties: in /OCGs, /D /Order and
    // /D /ON or /D /OFF.
    QPDFObjectHandle addOptionalContentGroup(const std::string& name, bool on);
    // Puts the packet as the catalog's /Metadata stream, Flate-compressed when asked.
    void setXmp(const std::string& packet, bool compressed = false);
    void setInfo(const std::string& key, QPDFObjectHandle value);

    struct WriteOptions
    {
        std::string userPassword;  // encrypts (AES-256) when not empty
        bool encryptEmptyPassword = false; // encrypts with an empty user password
    };
    QByteArray bytes(const WriteOptions& options);
    QByteArray bytes() { return bytes(WriteOptions()); }
    // Writes bytes() to `path`.
    void writeFile(const QString& path);

private:
    std::shared_ptr<QPDF> m_pdf;
};

// A minimal XMP packet whose rdf:RDF holds `rdfBody`.
std::string xmpPacket(const std::string& rdfBody);

// Runs `writer` (memory output already chosen or not) and returns what it wrote.
QByteArray writeToBytes(QPDFWriter& writer);
// `pdf` written with qpdf's default settings.
QByteArray toBytes(QPDF& pdf);

} // namespace pdftest
