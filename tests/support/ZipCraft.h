#pragma once

#include <QByteArray>

#include <vector>

namespace testsupport {

// One entry of a hand-made ZIP archive: what the headers declare is set apart from the data, so
// archives can lie.
struct CraftedEntry
{
    QByteArray name;
    QByteArray payload;        // the bytes stored in the archive (already deflated when method is 8)
    quint16 method = 0;        // 0 stored, 8 deflated
    qint64 declaredSize = -1;  // -1: the payload's size
    quint32 crc = 0;
    quint16 flags = 0;
};

// The archive with its central directory; `declaredCount` >= 0 overrides the entry count.
QByteArray craftZip(const std::vector<CraftedEntry>& entries, int declaredCount = -1);

quint32 crcOf(const QByteArray& bytes);
// Raw deflate of `zeros` zero bytes, made in chunks so the input never exists whole.
QByteArray deflateZeros(qint64 zeros, quint32* crc);
QByteArray deflateBytes(const QByteArray& data);

// Entries holding `data` stored or deflated, with true sizes and checksums.
CraftedEntry stored(const QByteArray& name, const QByteArray& data);
CraftedEntry deflated(const QByteArray& name, const QByteArray& data);

// The process's peak resident memory so far, in KiB.
long peakResidentKiB();

} // namespace testsupport
