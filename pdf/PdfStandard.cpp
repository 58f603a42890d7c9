/*
 * Determines which PDF standard a document declares and formats it as text. pdfStandard looks in
 * the XMP metadata first: an extension schema with a known namespace, then the PDF/X and PDF/E
 * version properties. Only if these give nothing does it consult the Info dictionary. Every hit
 * ends in formatPdfStandardName, and an empty string means that no declaration was found.
 */
#include "pdf/PdfStandard.h"

#include "pdf/PDFDocumentBase.h"
#include "pdf/XmlPath.h"

#include <QStringList>

namespace pdf {

namespace {

// Members are initialised in declaration order: the map copies the three names and the list is
// taken from the map's keys, so neither may move above what it uses.
struct StandardNames
{
    const QString pdfx = QStringLiteral("PDF/X");
    const QString pdfa = QStringLiteral("PDF/A");
    const QString pdfe = QStringLiteral("PDF/E");
    // Identification schemas of ISO 15930, ISO 19005 and ISO 24517.
    const QMap<QString, QString> byNamespace{
        {QStringLiteral("http://www.npes.org/pdfx/ns/id/"), pdfx},
        {QStringLiteral("http://www.aiim.org/pdfa/ns/id/"), pdfa},
        {QStringLiteral("http://www.aiim.org/pdfe/ns/id/"), pdfe},
    };
    const QStringList namespaces = byNamespace.keys();
};

const StandardNames& names()
{
    static const StandardNames instance;
    return instance;
}

// A one-entry map selects the single-value branch of formatPdfStandardName, where the key plays no
// part.
std::string formatSingle(const QString& value, const QString& standard)
{
    QMap<QString, QString> properties;
    properties.insert(QStringLiteral("value"), value);
    return formatPdfStandardName(properties, standard);
}

bool isKnownNamespace(const QDomNode& node)
{
    const auto uri = xml::ItemOrAttributeValue(node, QStringLiteral("pdfaSchema:namespaceURI"));
    return uri.first && names().namespaces.contains(uri.second);
}

} // namespace

// For "PDF/A", part "1" and conformance "B" give "PDF/A-1.B". A single value "PDF/X-1a:2001"
// already contains "PDF/X" and is returned as it is. With no properties, or several but neither
// part nor conformance, the standard's name stands alone.
std::string formatPdfStandardName(const QMap<QString, QString>& properties,
                                  const QString& standard)
{
    QString text;
    if (properties.size() == 1) {
        text = properties.first();
    } else if (properties.size() > 1) {
        QStringList parts;
        if (properties.contains(QStringLiteral("part")))
            parts << properties.value(QStringLiteral("part"));
        if (properties.contains(QStringLiteral("conformance")))
            parts << properties.value(QStringLiteral("conformance"));
        text = parts.join(QLatin1Char('.'));
    }
    if (text.contains(standard, Qt::CaseInsensitive))
        return text.toStdString();
    // The two-argument form of arg replaces both markers in one pass, so a percent sequence inside
    // the standard or the text is not expanded.
    if (!text.isEmpty())
        return QStringLiteral("%1-%2").arg(standard, text).toStdString();
    return standard.toStdString();
}

std::string PDFDocumentBase::pdfStandard() const
{
    std::vector<std::uint8_t> xmp;
    readXMPPacket(xmp);
    if (!xmp.empty()) {
        const QDomDocument document = xml::DocumentFromBuffer(xmp);
        const QDomNode rdf = xml::PathOne(document, QStringLiteral("x:xmpmeta/rdf:RDF"));

        // A standard declared through a PDF/A extension schema.
        const QList<QDomElement> descriptions = xml::PathElements(
            rdf, QStringLiteral("rdf:Description"), [](QDomElement& element, bool&) {
                return !element.namedItem(QStringLiteral("pdfaExtension:schemas")).isNull();
            });
        // Only the first description that carries extension schemas is examined.
        if (!descriptions.isEmpty()) {
            const QList<QDomElement> schemas = xml::PathElements(
                descriptions.first(), QStringLiteral("pdfaExtension:schemas/rdf:Bag/rdf:li"),
                [](QDomElement& entry, bool&) {
                    if (isKnownNamespace(entry))
                        return true;
                    // The namespace may sit on a description nested inside the list entry. The
                    // entry is then replaced by that element, since the namespace, prefix and
                    // property lookups below start from it.
                    const QDomNodeList inner =
                        entry.elementsByTagName(QStringLiteral("rdf:Description"));
                    for (int i = 0; i < inner.size(); ++i) {
                        if (isKnownNamespace(inner.at(i))) {
                            entry = inner.at(i).toElement();
                            return true;
                        }
                    }
                    return false;
                });
            if (!schemas.isEmpty()) {
                const QDomElement& schema = schemas.first();
                const QString uri =
                    xml::ItemOrAttributeValue(schema, QStringLiteral("pdfaSchema:namespaceURI"))
                        .second;
                // The schema's prefix and a declared property name form the key to look up: prefix
                // "pdfaid" and name "part" give "pdfaid:part".
                const QString prefix =
                    xml::ItemOrAttributeValue(schema, QStringLiteral("pdfaSchema:prefix")).second +
                    QLatin1Char(':');
                QMap<QString, QString> properties;
                const QList<QDomElement> declared = xml::PathElements(
                    schema, QStringLiteral("pdfaSchema:property/rdf:Seq/rdf:li"));
                // The schema only declares names; the values stand in the RDF descriptions. A name
                // without a value there is left out, which matters because the formatter chooses
                // its branch by the number of properties.
                for (const QDomElement& property : declared) {
                    const auto name =
                        xml::ItemOrAttributeValue(property, QStringLiteral("pdfaProperty:name"));
                    if (!name.first)
                        continue;
                    const QString key = prefix + name.second;
                    QString text;
                    // The predicate stores the value in text as a side effect; the returned list
                    // only tells whether a holder was found, so an empty value still counts.
                    const QList<QDomElement> holders = xml::PathElements(
                        rdf, QStringLiteral("rdf:Description"),
                        [&key, &text](QDomElement& description, bool& stop) {
                            const auto value = xml::ItemOrAttributeValue(description, key);
                            if (!value.first)
                                return false;
                            text = value.second;
                            stop = true;
                            return true;
                        });
                    if (!holders.isEmpty())
                        properties[name.second] = text;
                }
                // The URI passed isKnownNamespace, so the map has a name for it. This returns even
                // when no property had a value, giving the bare standard name instead of trying
                // the later sources.
                return formatPdfStandardName(properties, names().byNamespace.value(uri));
            }
        }

        // PDF/X is tested before PDF/E, so a document declaring both is reported as PDF/X.
        const QDomNode pdfx =
            xml::PathOne(rdf, QStringLiteral("rdf:Description/pdfxid:GTS_PDFXVersion"));
        if (!pdfx.isNull())
            return formatSingle(xml::TextValue(pdfx), names().pdfx);
        const QDomNode pdfe =
            xml::PathOne(rdf, QStringLiteral("rdf:Description/pdfe:ISO_PDFEVersion"));
        if (!pdfe.isNull())
            return formatSingle(xml::TextValue(pdfe), names().pdfe);
    }

    // Reached when there is no XMP packet or when it declares none of the standards above.
    const std::string value = getValueFromInfoDictionary("GTS_PDFXVersion");
    if (value.empty())
        return std::string();
    return formatSingle(QString::fromStdString(value), names().pdfx);
}

} // namespace pdf
