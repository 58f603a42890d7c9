/*
 * Builds ZIP archives byte by byte in memory, with headers that can disagree with the data they
 * describe, and measures the process's peak memory. Entries come from the stored and deflated
 * helpers or are filled in by hand, then craftZip lays out local headers with payloads, the
 * central directory and the end record in that order. The deflate helpers produce raw streams, the
 * form ZIP method 8 holds.
 */
#include "support/ZipCraft.h"

#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>

namespace testsupport {

namespace {

// Low byte first, as ZIP requires whatever the host's byte order: 0x1234 is appended as 34 12.
void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

} // namespace

QByteArray craftZip(const std::vector<CraftedEntry>& entries, int declaredCount)
{
    QByteArray out;
    QByteArray directory;
    for (const CraftedEntry& e : entries) {
        // A declared size of 0 is a real override; only negative values fall back to the payload's
        // length.
        const quint32 size = quint32(e.declaredSize >= 0 ? e.declaredSize : e.payload.size());
        // Taken before the local header is appended, because the central directory must point at
        // the header's first byte. The first entry gets 0.
        const quint32 offset = quint32(out.size());
        // The fields from "version needed" to "extra length" are the same in both headers.
        const auto common = [&](QByteArray& header) {
            put16(header, 20);
            put16(header, e.flags);
            put16(header, e.method);
            put32(header, 0);
            put32(header, e.crc);
            // The compressed size is the payload's true length even when declaredSize differs, so
            // a reader can still step from one entry to the next.
            put32(header, quint32(e.payload.size()));
            put32(header, size);
            put16(header, quint16(e.name.size()));
            put16(header, 0);
        };
        put32(out, 0x04034b50);
        common(out);
        out.append(e.name).append(e.payload);

        put32(directory, 0x02014b50);
        put16(directory, 20);
        common(directory);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.append(e.name);
    }
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    // Only the number written changes: two entries with declaredCount 5 still give two directory
    // records.
    const quint16 count = quint16(declaredCount >= 0 ? declaredCount : int(entries.size()));
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

quint32 crcOf(const QByteArray& bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Raw deflate of `zeros` zero bytes, made in chunks so the input never exists whole.
QByteArray deflateZeros(qint64 zeros, quint32* crc)
{
    z_stream s{};
    // Negative window bits make zlib leave out its own header and trailer.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray chunk(1 << 20, '\0');
    QByteArray out;
    QByteArray buffer(1 << 16, '\0');
    uLong c = crc32(0, Z_NULL, 0);
    qint64 left = zeros;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = std::min<qint64>(left, chunk.size());
        left -= n;
        c = crc32(c, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(n));
        s.next_in = reinterpret_cast<Bytef*>(chunk.data());
        s.avail_in = uInt(n);
        // Z_FINISH goes with the last chunk: 2.5 MiB is fed as 1, 1 and 0.5 MiB, and only the
        // third call finishes. Zero input still runs one turn, giving a valid empty stream.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            s.next_out = reinterpret_cast<Bytef*>(buffer.data());
            s.avail_out = uInt(buffer.size());
            deflate(&s, flush);
            // A completely filled buffer may mean more output is pending, so the inner loop runs
            // until some space is left over.
            out.append(buffer.constData(), buffer.size() - int(s.avail_out));
        } while (s.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&s);
    *crc = quint32(c);
    return out;
}

QByteArray deflateBytes(const QByteArray& data)
{
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the worst-case size, so one deflate() call with Z_FINISH can complete;
    // the surplus is cut off afterwards.
    QByteArray out(int(deflateBound(&s, uLong(data.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

CraftedEntry stored(const QByteArray& name, const QByteArray& data)
{
    return {name, data, 0, -1, crcOf(data), 0};
}

CraftedEntry deflated(const QByteArray& name, const QByteArray& data)
{
    // The size is given explicitly, since the -1 default would declare the compressed length.
    return {name, deflateBytes(data), 8, data.size(), crcOf(data), 0};
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is a high-water mark that does not fall when memory is
    // freed, so a test compares readings taken before and after.
    return usage.ru_maxrss;
}

} // namespace testsupport
