#include "pdf/backend/StreamedOutput.h"

#include "pdf/backend/Deflater.h"
#include "pdf/backend/QtFileStream.h"
#include "pdf/backend/TemporaryFile.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/platform/ThreadSignalStack.h"

#include <qpdf/Buffer.hh>

#include <QCryptographicHash>

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pdf::backend {

namespace {

// Direct objects form trees; the parser bounds their depth well below this.
constexpr int maxValueDepth = 1000;

// What save() gathers before it writes or compresses it.
constexpr std::size_t flushSize = 1 << 16;

// Flate compression of data that comes a piece at a time.
class FlateStream
{
public:
    FlateStream()
    {
        // The fastest level: on cross-reference entries it also packs tighter than the default.
        if (deflateInit(&m_stream, Z_BEST_SPEED) != Z_OK)
            throw std::runtime_error("cannot set up a compressor");
    }
    ~FlateStream() { deflateEnd(&m_stream); }
    FlateStream(const FlateStream&) = delete;
    FlateStream& operator=(const FlateStream&) = delete;

    void add(const char* data, std::size_t size) { run(data, size, Z_NO_FLUSH); }
    const std::string& finish()
    {
        run(nullptr, 0, Z_FINISH);
        return m_out;
    }

private:
    void run(const char* data, std::size_t size, int flush)
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = static_cast<uInt>(size);
        unsigned char buffer[1 << 14];
        int result = Z_OK;
        do {
            m_stream.next_out = buffer;
            m_stream.avail_out = sizeof buffer;
            result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR)
                throw std::runtime_error("compression failed");
            m_out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - m_stream.avail_out);
        } while (m_stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }

    z_stream m_stream{};
    std::string m_out;
};

// A comment of bytes above 127 marks the file as binary.
const std::string_view fileHeader = "%PDF-1.7\n%\xBF\xF7\xA2\xFE\n";

void addToHash(QCryptographicHash& hash, const char* data, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        const std::size_t part = std::min<std::size_t>(size - done, 1 << 30);
        hash.addData(data + done, static_cast<int>(part));
        done += part;
    }
}

} // namespace

// Hashes pieces of the page part in their order on a thread of its own, started with the first:
// the writing thread, which every evaluating thread waits for, only hands them over.
class PieceHasher
{
public:
    explicit PieceHasher(std::unique_ptr<QCryptographicHash> hash) : m_hash(std::move(hash)) {}

    ~PieceHasher() { stop(); }

    void add(std::string piece)
    {
        // A few pieces wait at most; the hash keeps far ahead of the pages.
        constexpr std::size_t kMostWaiting = 8;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_pieces.size() < kMostWaiting; });
        m_pieces.push_back(std::move(piece));
        lock.unlock();
        m_changed.notify_all();
    }

    // The hash of everything handed over, once it is all in.
    std::unique_ptr<QCryptographicHash> finish()
    {
        stop();
        return std::move(m_hash);
    }

private:
    // Lets the thread hash what is left and waits for it.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void run()
    {
        toolbox::platform::ensureThreadSignalStack();
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_done || !m_pieces.empty(); });
            if (m_pieces.empty())
                return;
            std::string piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            lock.unlock();
            m_changed.notify_all();
            addToHash(*m_hash, piece.data(), piece.size());
            lock.lock();
        }
    }

    std::unique_ptr<QCryptographicHash> m_hash;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_pieces;
    bool m_done = false;
    std::thread m_thread;
};

namespace {

void appendNumber(std::string& out, int number)
{
    out += std::to_string(number);
    out += " 0 R";
}

} // namespace

StreamedOutput::StreamedOutput(std::shared_ptr<QPDF> document)
    : m_document(std::move(document))
    , m_deflater(std::make_unique<Deflater>())
    , m_pagesFile(std::make_unique<TemporaryFile>())
{
    auto hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    addToHash(*hash, fileHeader.data(), fileHeader.size());
    m_pagesHash = std::make_unique<PieceHasher>(std::move(hash));
    m_pageOffsets.push_back(0); // object 0 is the head of the free list
    QPDFObjectHandle root = m_document->getRoot();
    numberOf(root);
    QPDFObjectHandle pages = root.getKey("/Pages");
    m_pageTree = pages.getObjGen();
    numberOf(pages);
    QPDFObjectHandle info = m_document->getTrailer().getKey("/Info");
    if (info.isIndirect())
        numberOf(info);
}

StreamedOutput::~StreamedOutput() = default;

namespace {

// A dictionary key as written: the name itself unless a character must be escaped, which the
// library's own writing then does. Keys of every page pass here.
std::string nameText(const std::string& key)
{
    for (std::size_t i = 1; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c < 33 || c > 126 || std::strchr("#()<>[]{}/%", c))
            return QPDFObjectHandle::newName(key).unparse();
    }
    return key.empty() ? QPDFObjectHandle::newName(key).unparse() : key;
}

} // namespace

int StreamedOutput::allocate()
{
    m_pageOffsets.push_back(0);
    return static_cast<int>(m_pageOffsets.size() - 1);
}

int StreamedOutput::numberOf(QPDFObjectHandle object)
{
    const QPDFObjGen id = object.getObjGen();
    if (m_standIns)
        for (const auto& [stand, number] : *m_standIns)
            if (stand == id)
                return number;
    const auto found = m_numbers.find(id);
    if (found != m_numbers.end())
        return found->second;
    const int number = allocate();
    m_numbers.emplace(id, number);
    m_named.push_back(id);
    return number;
}

void StreamedOutput::writeValue(std::string& out, QPDFObjectHandle value, bool top, int depth)
{
    if (depth > maxValueDepth)
        throw std::runtime_error("a value of the output is nested too deeply");
    if (!top && value.isIndirect()) {
        if (value.isNull())
            out += "null";
        else
            appendNumber(out, numberOf(value));
        return;
    }
    if (value.isArray()) {
        out += '[';
        bool first = true;
        for (auto& item : value.aitems()) {
            if (!first)
                out += ' ';
            first = false;
            writeValue(out, item, false, depth + 1);
        }
        out += ']';
    } else if (value.isDictionary()) {
        out += "<<";
        for (auto& [key, item] : value.ditems()) {
            if (item.isNull())
                continue;
            out += nameText(key);
            out += ' ';
            writeValue(out, item, false, depth + 1);
        }
        out += ">>";
    } else {
        // Resolved: the top object may be an indirect scalar (a colour space's name).
        out += value.unparseResolved();
    }
}

void StreamedOutput::writeStream(std::string& out, QPDFObjectHandle dictionary,
                                 const std::string& entries, const char* data, std::size_t size,
                                 bool compress, bool compressed)
{
    if (compress) {
        const std::vector<unsigned char>& packed = m_deflater->compress(data, size);
        data = reinterpret_cast<const char*>(packed.data());
        size = packed.size();
    }
    out += "<<";
    if (dictionary.isDictionary()) {
        for (auto& [key, item] : dictionary.ditems()) {
            if (item.isNull() || key == "/Length" ||
                (compress && (key == "/Filter" || key == "/DecodeParms")))
                continue;
            out += nameText(key);
            out += ' ';
            writeValue(out, item, false, 1);
        }
    }
    out += entries;
    if (compress || compressed)
        out += "/Filter /FlateDecode";
    out += "/Length ";
    out += std::to_string(size);
    out += ">>\nstream\n";
    out.append(data, size);
    out += "\nendstream\nendobj\n";
}

namespace {

// Stand-ins hold for the one object being written, whatever leaves it.
struct StandInsScope
{
    StandInsScope(const StreamedOutput::StandIns*& current, const StreamedOutput::StandIns& standIns)
        : current(current)
    {
        current = standIns.empty() ? nullptr : &standIns;
    }
    ~StandInsScope() { current = nullptr; }
    const StreamedOutput::StandIns*& current;
};

} // namespace

void StreamedOutput::addPage(QPDFObjectHandle dictionary, const std::string* content)
{
    addPage(dictionary, content ? content->data() : nullptr, content ? content->size() : 0, true, {});
}

void StreamedOutput::addPage(QPDFObjectHandle dictionary, const std::vector<unsigned char>* compressed,
                             const StandIns& standIns)
{
    addPage(dictionary, compressed ? reinterpret_cast<const char*>(compressed->data()) : nullptr,
            compressed ? compressed->size() : 0, false, standIns);
}

void StreamedOutput::addPage(QPDFObjectHandle dictionary, const char* data, std::size_t size, bool compress,
                             const StandIns& standIns)
{
    const StandInsScope scope(m_standIns, standIns);
    const bool content = data != nullptr;
    m_buffer.clear();
    int contentNumber = 0;
    if (content) {
        contentNumber = allocate();
        m_buffer += std::to_string(contentNumber);
        m_buffer += " 0 obj\n";
        writeStream(m_buffer, QPDFObjectHandle::newNull(), std::string(), data, size, compress, !compress);
    }
    const std::size_t pageStart = m_buffer.size();
    const int pageNumber = allocate();
    m_buffer += std::to_string(pageNumber);
    m_buffer += " 0 obj\n<</Parent ";
    appendNumber(m_buffer, m_numbers.at(m_pageTree));
    for (auto& [key, item] : dictionary.ditems()) {
        if (item.isNull() || key == "/Parent" || key == "/Contents")
            continue;
        m_buffer += nameText(key);
        m_buffer += ' ';
        writeValue(m_buffer, item, false, 1);
    }
    if (content) {
        m_buffer += "/Contents ";
        appendNumber(m_buffer, contentNumber);
    }
    m_buffer += ">>\nendobj\n";

    // A page that fails leaves its numbers free and its place to the next.
    const std::uint64_t at = appendBuffer();
    if (content)
        m_pageOffsets[static_cast<std::size_t>(contentNumber)] = at + 1;
    m_pageOffsets[static_cast<std::size_t>(pageNumber)] = at + pageStart + 1;
    m_pages.push_back(pageNumber);
}

int StreamedOutput::addForm(QPDFObjectHandle dictionary, const std::vector<unsigned char>& compressed,
                            const StandIns& standIns)
{
    const StandInsScope scope(m_standIns, standIns);
    m_buffer.clear();
    const int number = allocate();
    m_buffer += std::to_string(number);
    m_buffer += " 0 obj\n";
    writeStream(m_buffer, dictionary, std::string(), reinterpret_cast<const char*>(compressed.data()),
                compressed.size(), false, true);
    m_pageOffsets[static_cast<std::size_t>(number)] = appendBuffer() + 1;
    return number;
}

std::uint64_t StreamedOutput::appendBuffer()
{
    // One write per page cost the writing thread, which every evaluating thread waits for, a
    // system call a page.
    constexpr std::size_t kPiece = 256 * 1024;
    if (!m_writeError.empty())
        throw toolbox::error::exception(m_writeError);
    m_pending += m_buffer;
    const std::uint64_t at = m_pagesSize;
    m_pagesSize += m_buffer.size();
    if (m_pending.size() >= kPiece)
        writePending();
    return at;
}

void StreamedOutput::writePending()
{
    try {
        m_pagesFile->write(m_pagesSize - m_pending.size(), m_pending.data(), m_pending.size());
    } catch (const std::exception& e) {
        // Pages already taken are lost with the piece: nothing may be saved from here on.
        m_writeError = e.what();
        m_pending.clear();
        throw;
    }
    if (m_pagesHash)
        m_pagesHash->add(std::move(m_pending));
    m_pending.clear();
}

void StreamedOutput::writeSharedObject(std::string& out, QPDFObjGen id, const std::function<void()>& flush)
{
    out += std::to_string(m_numbers.at(id));
    out += " 0 obj\n";
    if (id == m_pageTree) {
        out += "<</Type /Pages /Count ";
        out += std::to_string(m_pages.size());
        out += " /Kids [";
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            if (i > 0)
                out += ' ';
            appendNumber(out, m_pages[i]);
            // The kids of a long run go out a piece at a time.
            if (out.size() >= flushSize) {
                flush();
                out.clear();
            }
        }
        out += "]>>\nendobj\n";
        return;
    }
    QPDFObjectHandle object = m_document->getObject(id);
    if (object.isStream()) {
        const auto data = object.getRawStreamData();
        writeStream(out, object.getDict(), std::string(),
                    reinterpret_cast<const char*>(data->getBuffer()), data->getSize(),
                    !object.getDict().hasKey("/Filter"));
        return;
    }
    writeValue(out, object, true, 0);
    out += "\nendobj\n";
}

void StreamedOutput::save(const std::string& path)
{
    if (!m_writeError.empty())
        throw toolbox::error::exception(m_writeError);
    QtFileStream file(path, QIODevice::WriteOnly);
    std::uint64_t written = 0;
    // The head and the page part were hashed as they were written; a save after a failed one
    // reads them again.
    std::unique_ptr<QCryptographicHash> hash;
    if (m_pagesHash) {
        if (!m_pending.empty())
            m_pagesHash->add(m_pending);
        hash = m_pagesHash->finish();
        m_pagesHash.reset();
    }
    const bool hashed = hash != nullptr;
    if (!hashed)
        hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    QCryptographicHash& content = *hash;
    bool hashing = !hashed;
    const auto write = [&](const char* data, std::size_t size) {
        if (!file.writeBlock(data, static_cast<qint64>(size)))
            throw std::runtime_error(file.errorString());
        if (hashing)
            addToHash(content, data, size);
        written += size;
    };
    try {
        write(fileHeader.data(), fileHeader.size());

        // The last pages are still in memory; they go to the output only.
        const std::uint64_t inFile = m_pagesSize - m_pending.size();
        std::vector<char> chunk(1 << 20);
        for (std::uint64_t done = 0; done < inFile;) {
            const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), inFile - done));
            m_pagesFile->read(done, chunk.data(), size);
            write(chunk.data(), size);
            done += size;
        }
        write(m_pending.data(), m_pending.size());
        hashing = true;
        // The disk starts on the pages while the rest is made; the commit then waits less.
        file.startWriteback();

        // The shared objects, each where the pages part ends plus what came before it; writing
        // one may name more, which are written in turn. They are numbered in the order they
        // were named, so their offsets come in the order of their numbers.
        std::vector<std::pair<std::size_t, std::uint64_t>> sharedOffsets;
        std::string out;
        for (std::size_t i = 0; i < m_named.size(); ++i) {
            const QPDFObjGen id = m_named[i];
            out.clear();
            sharedOffsets.emplace_back(static_cast<std::size_t>(m_numbers.at(id)), written);
            writeSharedObject(out, id, [&] { write(out.data(), out.size()); });
            write(out.data(), out.size());
        }

        // A cross-reference stream: compact, and read back by qpdf far faster than a table. Its
        // entries are made and compressed a piece at a time, so that a long run needs no table
        // of every object's offset beside the one it keeps.
        const int xrefNumber = allocate();
        const std::uint64_t xref = written;
        sharedOffsets.emplace_back(static_cast<std::size_t>(xrefNumber), xref);
        int width = 1;
        while (width < 8 && (xref >> (8 * width)) != 0)
            ++width;
        FlateStream entries;
        std::string piece;
        const auto field = [&piece](std::uint64_t value, int bytes) {
            for (int i = bytes - 1; i >= 0; --i)
                piece += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        field(0, 1); // object 0 heads the free list
        field(0, width);
        field(65535, 2);
        std::size_t nextShared = 0;
        for (std::size_t i = 1; i < m_pageOffsets.size(); ++i) {
            std::uint64_t offset = 0;
            if (m_pageOffsets[i] != 0) {
                offset = m_pageOffsets[i] - 1 + fileHeader.size();
            } else if (nextShared < sharedOffsets.size() && sharedOffsets[nextShared].first == i) {
                offset = sharedOffsets[nextShared].second;
                ++nextShared;
            }
            // A number taken by a failed earlier save, or by a page that failed, is free.
            field(offset != 0 ? 1 : 0, 1);
            field(offset, width);
            field(0, 2);
            if (piece.size() >= flushSize) {
                entries.add(piece.data(), piece.size());
                piece.clear();
            }
        }
        entries.add(piece.data(), piece.size());
        const std::string& packed = entries.finish();
        // The identifier comes from the content, so that the same run writes the same bytes.
        const QByteArray id = content.result().toHex();
        std::string trailer = "/Type /XRef /Size " + std::to_string(m_pageOffsets.size()) + " /W [1 " +
                              std::to_string(width) + " 2] /Root ";
        appendNumber(trailer, m_numbers.at(m_document->getRoot().getObjGen()));
        QPDFObjectHandle info = m_document->getTrailer().getKey("/Info");
        if (info.isIndirect()) {
            trailer += " /Info ";
            appendNumber(trailer, m_numbers.at(info.getObjGen()));
        }
        trailer += " /ID [<" + id.toStdString() + "> <" + id.toStdString() + ">] ";
        out = std::to_string(xrefNumber) + " 0 obj\n";
        writeStream(out, QPDFObjectHandle::newNull(), trailer, packed.data(), packed.size(), false, true);
        out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
        write(out.data(), out.size());
    } catch (const std::exception& e) {
        TOOLBOX_LOG_ERROR << "Cannot save '" << path << "': " << e.what();
        throw toolbox::error::exception("Failed to save file '" + path + "': " + e.what());
    }
    if (!file.commit())
        throw toolbox::error::exception("Failed to save file '" + path + "': " + file.errorString());
}

} // namespace pdf::backend
