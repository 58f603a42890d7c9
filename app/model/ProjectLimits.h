#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

namespace app::model {

// What one project holds. The package writer refuses to save beyond these limits, its reader
// refuses to open beyond them, and the importers refuse a table beyond them, so whatever saves
// opens again and whatever imports saves.
//
// The largest table: 2,500,000 cells (column names included) in at most 1,000,000 data rows,
// as long as its model XML stays within tableXmlBytes. 200,000 rows of 10 columns fit with cells
// of up to about 250 characters; with 20-character cells they take about 360 MB of the XML.
struct ProjectLimits
{
    // Column names included.
    qint64 tableCells = 2'500'000;
    // Data rows, the column names not counted.
    qint64 tableRows = 1'000'000;
    qint64 pageTemplates = 10'000;
    // On all page templates together. A loaded element costs about 8 KB, while its bare
    // element in a package packs to a few bytes: 10,000 of them hold about 80 MB.
    qint64 elements = 10'000;
    // Models of every other class (element geometry, blobs, options, lists).
    qint64 otherModels = 250'000;
    // Elements of the model XML, and its size in bytes.
    qint64 xmlElements = 12'000'000;
    qint64 xmlBytes = qint64(1) << 30;
    // What of it an imported table may take, leaving room for elements and options.
    qint64 tableXmlBytes = qint64(896) << 20;
    // One byte array (the artwork PDF), and every entry of a package inflated together.
    qint64 blobBytes = qint64(1) << 30;
    qint64 packageBytes = qint64(3) << 29;
    // Most times its packed size an entry may inflate to, once above smallEntryBytes. The
    // writer's XML packs about 40 to 110 times; deflate reaches about 1,000 on padding.
    qint64 inflationRatio = 400;
    qint64 smallEntryBytes = qint64(1) << 20;
};

// Bytes the rows (column names first) take in the model XML, estimated from above.
qint64 tableXmlSize(const QList<QStringList>& rows);

// Throws toolbox::error::exception (not fatal) naming the limit that a table with these rows
// (column names first) passes; returns when the table fits a project.
void checkTableFits(const QList<QStringList>& rows, const ProjectLimits& limits = ProjectLimits());

} // namespace app::model
