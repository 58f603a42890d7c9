#pragma once

#include <QMap>
#include <QString>

#include <string>

namespace pdf {

// The result text of the PDF standard identification from the properties read for one
// standard ("PDF/X", "PDF/A", "PDF/E"): one property gives its value; several give "part" and
// "conformance" joined by "."; the standard name is prefixed with "-" unless the text already
// names it (compared without regard to case). UTF-8.
std::string formatPdfStandardName(const QMap<QString, QString>& properties,
                                  const QString& standard);

} // namespace pdf
