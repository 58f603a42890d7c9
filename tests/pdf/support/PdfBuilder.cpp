/*
 * Builds small PDF documents in memory through qpdf and writes them to bytes or to a file. Text in
 * PDF syntax is parsed into objects of one shared QPDF, and the page, layer and metadata methods
 * hook these objects into the catalog, page tree or trailer. Object handles refer to the
 * document's own objects, so changing one changes the document. The written output keeps streams
 * as they were built.
 */
#include "PdfBuilder.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QtGlobal>

#include <stdexcept>

namespace pdftest {

PdfBuilder::PdfBuilder() : m_pdf(QPDF::create())
{
    // Gives the document a catalog and an empty page tree, on which pagesRoot() and addPage()
    // rely.
    m_pdf->emptyPDF();
}

QPDFObjectHandle PdfBuilder::pagesRoot()
{
    return m_pdf->getRoot().getKey("/Pages");
}

QPDFObjectHandle PdfBuilder::direct(const std::string& text)
{
    return QPDFObjectHandle::parse(m_pdf.get(), text);
}

QPDFObjectHandle PdfBuilder::object(const std::string& text)
{
    return m_pdf->makeIndirectObject(QPDFObjectHandle::parse(m_pdf.get(), text));
}

QPDFObjectHandle PdfBuilder::stream(const std::string& data, const std::string& dictionary)
{
    QPDFObjectHandle s = QPDFObjectHandle::newStream(m_pdf.get(), data);
    QPDFObjectHandle extra = QPDFObjectHandle::parse(m_pdf.get(), dictionary);
    // The entries are copied one by one into the stream's existing dictionary, so a key given here
    // replaces one already there.
    for (auto& item : extra.ditems())
        s.getDict().replaceKey(item.first, item.second);
    return s;
}

QPDFObjectHandle PdfBuilder::compressedStream(const std::string& data,
                                              const std::string& dictionary)
{
    // qCompress() puts a 4-byte length before the zlib data; FlateDecode would fail on it, so it
    // is cut off.
    const QByteArray compressed = qCompress(QByteArray::fromStdString(data)).mid(4); // zlib
    QPDFObjectHandle s = stream(compressed.toStdString(), dictionary);
    // Set last, so it wins over a /Filter in the given dictionary.
    s.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
    return s;
}

std::string PdfBuilder::ref(QPDFObjectHandle object)
{
    // Only meaningful for an indirect object: a direct one has number 0 and would give "0 0 R".
    return std::to_string(object.getObjectID()) + " " + std::to_string(object.getGeneration()) +
           " R";
}

QPDFObjectHandle PdfBuilder::addPage(const std::string& dictionary, QPDFObjectHandle parent)
{
    if (!parent.isInitialized())
        parent = pagesRoot();
    QPDFObjectHandle page = object(dictionary);
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/Parent", parent);
    parent.getKey("/Kids").appendItem(page);
    // Climbs from the parent to the root, adding 1 to each /Count. For a page in a node below the
    // root, both the node and the root grow by one. The climb ends at the node without /Parent.
    for (QPDFObjectHandle node = parent; node.isDictionary(); node = node.getKey("/Parent")) {
        node.replaceKey("/Count",
                        QPDFObjectHandle::newInteger(node.getKey("/Count").getIntValue() + 1));
        if (!node.hasKey("/Parent"))
            break;
    }
    return page;
}

QPDFObjectHandle PdfBuilder::addPagesNode(const std::string& dictionary, QPDFObjectHandle parent)
{
    if (!parent.isInitialized())
        parent = pagesRoot();
    QPDFObjectHandle node = object(dictionary);
    node.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    node.replaceKey("/Kids", QPDFObjectHandle::newArray());
    // /Count counts pages, not nodes, so an empty node starts at 0 and its ancestors stay
    // unchanged until addPage() puts a page below it.
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(0));
    node.replaceKey("/Parent", parent);
    parent.getKey("/Kids").appendItem(node);
    return node;
}

void PdfBuilder::setContents(QPDFObjectHandle page, const std::string& content)
{
    page.replaceKey("/Contents", stream(content));
}

QPDFObjectHandle PdfBuilder::addOptionalContentGroup(const std::string& name, bool on)
{
    QPDFObjectHandle root = m_pdf->getRoot();
    // Created with the first group; later groups are appended to the same arrays.
    if (!root.getKey("/OCProperties").isDictionary())
        root.replaceKey("/OCProperties",
                        direct("<< /OCGs [] /D << /ON [] /OFF [] /Order [] >> >>"));
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    QPDFObjectHandle group = object("<< /Type /OCG >>");
    // Set as a string object rather than pasted into the parsed text, so parentheses or
    // backslashes in the name need no escaping.
    group.replaceKey("/Name", QPDFObjectHandle::newString(name));
    properties.getKey("/OCGs").appendItem(group);
    properties.getKey("/D").getKey(on ? "/ON" : "/OFF").appendItem(group);
    properties.getKey("/D").getKey("/Order").appendItem(group);
    return group;
}

void PdfBuilder::setXmp(const std::string& packet, bool compressed)
{
    // qpdf's writer stores a stream typed /Metadata uncompressed, so a compressed packet goes
    // without the type.
    m_pdf->getRoot().replaceKey("/Metadata",
                                compressed ? compressedStream(packet, "<< /Subtype /XML >>")
                                           : stream(packet, "<< /Type /Metadata /Subtype /XML >>"));
}

void PdfBuilder::setInfo(const std::string& key, QPDFObjectHandle value)
{
    QPDFObjectHandle trailer = m_pdf->getTrailer();
    if (!trailer.getKey("/Info").isDictionary())
        trailer.replaceKey("/Info", m_pdf->makeIndirectObject(QPDFObjectHandle::newDictionary()));
    // The key is given without its slash: "Title" becomes /Title.
    trailer.getKey("/Info").replaceKey("/" + key, value);
}

QByteArray PdfBuilder::bytes(const WriteOptions& options)
{
    QPDFWriter writer(*m_pdf);
    writer.setOutputMemory();
    // Stored as built: compressed fixtures stay compressed, plain ones plain.
    writer.setCompressStreams(false);
    // Together with the line above, keeps qpdf from decoding existing filters or adding its own.
    writer.setDecodeLevel(qpdf_dl_none);
    // A fixed /ID, so that it does not vary between runs.
    writer.setStaticID(true);
    // An empty password alone means no encryption, so encrypting with an empty password needs its
    // own flag.
    if (!options.userPassword.empty() || options.encryptEmptyPassword)
        writer.setR6EncryptionParameters(options.userPassword.c_str(), "owner", true, true, true,
                                         true, true, true, qpdf_r3p_full, true);
    return writeToBytes(writer);
}

void PdfBuilder::writeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes()) < 0)
        throw std::runtime_error("cannot write fixture " + path.toStdString());
}

// The body is inserted as it is: it has to be well-formed XML and declare the namespaces it uses,
// apart from x and rdf.
std::string xmpPacket(const std::string& rdfBody)
{
    return "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n" +
           rdfBody +
           "\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

QByteArray writeToBytes(QPDFWriter& writer)
{
    writer.setOutputMemory();
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    // Copies the data, so the result stays valid after the writer and its buffer are gone.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<int>(buffer->getSize()));
}

QByteArray toBytes(QPDF& pdf)
{
    // Unlike bytes(), this leaves the writer's stream settings alone, so qpdf may recompress
    // streams.
    QPDFWriter writer(pdf);
    return writeToBytes(writer);
}

} // namespace pdftest
