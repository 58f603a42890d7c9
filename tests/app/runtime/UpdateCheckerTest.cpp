/*
 * Runs update checks from start to result against an HTTP server inside the test process. The
 * fixture gives an UpdateChecker a fake bridge in place of the settings and the log, and sends its
 * request to the local server. check() starts a check as the popup does and waits until the
 * presenter leaves "checking"; tests then compare status, texts, log entries and the requests that
 * arrived. The transport belongs to one checker, so a test that replaces the checker sets it again
 * before checking. Further tests cover version comparison, the query string and the real bridge
 * over a Settings object.
 */
#include "app/runtime/UpdateChecker.h"

#include "LocalHttpServer.h"
#include "app/runtime/IUpdateCheckerBridge.h"
#include "app/runtime/PlatformInfo.h"
#include "app/runtime/Settings.h"
#include "app/runtime/UpdateCheckerBridge.h"
#include "app/runtime/UpdateCheckerPresenter.h"
#include "app/runtime/VersionChecker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSettings>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <stdexcept>

#include <zlib.h>

namespace {

// Answers the checker from public fields, so a test can change the user's choices between two
// checks on the same checker. Failures and plain information go to separate lists, which lets a
// test tell them apart. The date set by "Later" lands in the field that lastUpdateChecked returns,
// so the next check sees it.
class FakeBridge : public IUpdateCheckerBridge
{
public:
    QString appName() const override { return "Stubcraft"; }
    // The version offers are measured against: an offer of 1.2.2 gives "none", one of 1.2.3 gives
    // "free".
    QString appVersion() const override { return "1.2.2"; }
    bool isBetaBuild() const override { return betaBuild; }
    bool checkUpdatesDisabled() const override { return disabled; }
    bool checkForUpdates() const override { return notify; }
    bool checkForUpdatesIncludingBetas() const override { return betas; }
    QDate lastUpdateChecked() const override { return last; }
    void setLastUpdateChecked(QDate date) override { last = date; }
    QString extras() const override { return extrasText; }
    void log(const QString& text) override { logs << text; }
    void logInformation(const QString& text) override { infos << text; }
    QString updateHost() const override { return host; }

    bool betaBuild = false;
    // Stops only the automatic check at start; a check from the popup still runs.
    bool disabled = false;
    // Decides whether an offer is announced through updateFound. The check itself runs and ends
    // the same way without it.
    bool notify = true;
    bool betas = false;
    // Null means the user never chose "Later".
    QDate last;
    QString extrasText;
    // Only the host; scheme and port come from the transport set by the fixture. An empty host
    // means that no endpoint is configured.
    QString host = "127.0.0.1";
    QStringList logs;
    QStringList infos;
};

// What the user reads when a check fails, whatever the cause; the cause itself goes to the log.
const QString failureText =
    "Stubcraft failed to check for updates.\nTry again later or see logs for more information.";

// The version is padded with blanks, so each test that reads it back also checks that it is
// trimmed. `extra` is raw JSON placed before the closing brace and must bring its own leading
// comma, as in , "beta": 1.
QByteArray offer(const QByteArray& version, const QByteArray& extra = QByteArray())
{
    return "{\"version\": \" " + version + " \", \"build-date\": \"2026-11-30\", "
           "\"url\": \"https://example.org/" + version + "\"" + extra + "}";
}

// The bytes in the gzip (format 31) or zlib (15) wrapping.
QByteArray compressed(const QByteArray& bytes, int windowBits)
{
    // Zeroed members make zlib use its own allocation functions.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Room for the largest possible result, so a single deflate call with Z_FINISH can complete
    // the stream.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
    // zlib takes a pointer to non-const input, though deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer down to the bytes written; the unused rest would otherwise be sent as part
    // of the body.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A throwaway certificate authority and a server certificate it signed for 127.0.0.1, made with
// the openssl tool in a folder of the test.
struct TestCertificates
{
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QString failure;  // what went wrong, empty when all was made

    TestCertificates()
    {
        // Lives only as long as the constructor. The certificates and the key are read into memory
        // before the folder is removed, so the struct depends on no files afterwards.
        QTemporaryDir dir;
        // Runs one openssl command in the folder and adds its error output to `failure` when it
        // goes wrong.
        const auto run = [&](const QStringList& arguments) {
            QProcess openssl;
            openssl.setWorkingDirectory(dir.path());
            openssl.start("openssl", arguments);
            // waitForFinished is false both when the tool cannot be started and when it takes over
            // 30 seconds; a tool that ran but failed shows in its exit code.
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
                failure += "openssl " + arguments.join(' ') + ": " + openssl.errorString() + " " +
                           QString::fromLocal8Bit(openssl.readAllStandardError());
                return false;
            }
            return true;
        };
        // -nodes leaves the private key without a passphrase; otherwise openssl would ask for one.
        const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        QFile extensions(dir.filePath("server.ext"));
        extensions.open(QIODevice::WriteOnly);
        // The address is listed as a DNS name and as an IP address, so a host check that looks at
        // either form finds it.
        extensions.write("basicConstraints=CA:FALSE\nsubjectAltName=DNS:127.0.0.1,IP:127.0.0.1\n"
                         "extendedKeyUsage=serverAuth\n");
        extensions.close();
        // Three steps in a fixed order: the authority signs itself, the server gets a key and a
        // signing request, and the authority signs that request. Each later step needs files from
        // the earlier ones, so the || chain stops at the first failure.
        if (!run(QStringList{"req", "-x509"} + ecKey +
                 QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Throwaway test CA",
                             "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"}) ||
            !run(QStringList{"req"} + ecKey +
                 QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) ||
            !run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                  "-out", "server.pem", "-days", "2", "-extfile", "server.ext"})) {
            return;
        }
        // A file that cannot be opened gives no bytes, hence a null certificate or key, which the
        // check below turns into a failure text.
        const auto read = [&](const char* name) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        };
        authority = QSslCertificate(read("ca.pem"));
        server = QSslCertificate(read("server.pem"));
        serverKey = QSslKey(read("server.key"), QSsl::Ec);
        if (authority.isNull() || server.isNull() || serverKey.isNull())
            failure = "the certificates made do not read";
    }
};

// Installs a default TLS configuration that also trusts `authority` while it lives.
class TrustedAuthority
{
public:
    explicit TrustedAuthority(const QSslCertificate& authority)
        : m_saved(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_saved;
        // Adds to the authorities already trusted instead of replacing them.
        trusting.setCaCertificates(m_saved.caCertificates() << authority);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    // The default configuration is shared by the whole process. Restoring it here keeps the
    // throwaway authority from being trusted by later checks, also when a test leaves early on a
    // failed assertion.
    ~TrustedAuthority() { QSslConfiguration::setDefaultConfiguration(m_saved); }
    // A copy would restore the configuration a second time, at the end of its own life, so copying
    // is ruled out.
    TrustedAuthority(const TrustedAuthority&) = delete;
    TrustedAuthority& operator=(const TrustedAuthority&) = delete;

private:
    QSslConfiguration m_saved;
};

class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The "once per process" flag is static and outlives the checker; without this reset an
        // automatic check in one test would suppress those of later tests.
        UpdateChecker::setFirstTimeForTests(true);
        bridge = std::make_shared<FakeBridge>();
        checker = std::make_unique<UpdateChecker>(bridge);
        // Bound to this one checker. A test that builds another and counts offers has to connect
        // again.
        QObject::connect(checker.get(), &UpdateChecker::updateFound, [this] { ++found; });
        setTransport("http");
    }

    // Applies to the current checker only. Port 0 stands for the fixture's server. redirectScheme
    // is the scheme a redirect target must have, so "http" lets the local server's redirects
    // through and "https" refuses them.
    void setTransport(const QString& redirectScheme, int timeoutMs = 30000, int port = 0,
                      const QString& scheme = "http")
    {
        NetworkRequest::sTransport transport;
        transport.scheme = scheme;
        transport.port = port ? port : server.port();
        transport.redirectScheme = redirectScheme;
        transport.timeoutMs = timeoutMs;
        checker->request().setTransportForTests(transport);
    }

    // A check the user starts from the popup, run to its end.
    QString check()
    {
        auto presenter = checker->presenter();
        presenter->startChecking();
        // Relies on startChecking setting the status to "checking" before it returns, or the wait
        // would end at once with the old status. The limit of 10 seconds is below the default
        // time-out of 30, so a request that hangs by mistake fails here.
        EXPECT_TRUE(testsupport::waitUntil([&] { return presenter->status() != "checking"; }, 10000));
        return presenter->status();
    }

    QString a() const { return server.base() + "/updates"; }

    // Declared first and so destroyed last: the server is still there while the checker and its
    // request are torn down.
    LocalHttpServer server;
    std::shared_ptr<FakeBridge> bridge;
    std::unique_ptr<UpdateChecker> checker;
    int found = 0;
};

} // namespace

TEST_F(UpdateCheckerTest, RepliesTable)
{
    // "error" in a reply wins over any other key, even a version as high as 9.0. Keys that are
    // absent are logged as empty values, so the log shows which one was lacking; a body that is
    // empty or no object lacks all three.
    const struct
    {
        const char* name;
        QByteArray body;
        QString status;
        QString versionNew;
        QString log;
    } rows[] = {
        {"none", offer("1.2.2"), "none", "", ""},
        {"free", offer("1.2.3"), "free", "1.2.3", ""},
        {"free beta", offer("1.2.3", ", \"beta\": 1"), "free", "1.2.3 (beta)", ""},
        {"beta 0 is no beta", offer("1.3", ", \"beta\": 0"), "free", "1.3", ""},
        {"endpoint error", "{\"error\": \" maintenance \", \"version\": \"9.0\"}", "error", "",
         "Error checking for updates: maintenance"},
        {"missing keys", "{\"version\": \"1.3\", \"url\": \"u\"}", "error", "",
         "Error checking for updates: version = 1.3, date = , url = u"},
        {"empty body", "", "error", "", "Error checking for updates: version = , date = , url = "},
        {"not an object", "[1, 2]", "error", "",
         "Error checking for updates: version = , date = , url = "},
        {"unparsable version", offer("1.3-rc1"), "error", "",
         "Error checking for updates: Update checker failed: VersionChecker::parse_version(): "
         "can't parse version into number"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A presenter keeps its values until they are overwritten, so a version or address from an
        // earlier row could otherwise pass for a result of this one.
        checker = std::make_unique<UpdateChecker>(bridge);
        setTransport("http");
        bridge->logs.clear();
        server.answer("/updates", LocalHttpServer::reply(200, row.body));

        EXPECT_EQ(check(), row.status);
        auto presenter = checker->presenter();
        EXPECT_EQ(presenter->versionNew(), row.versionNew);
        if (row.status == "free") {
            // The part before the first blank: "1.2.3 (beta)" gives 1.2.3, the version in the
            // offered address.
            EXPECT_EQ(presenter->url(), "https://example.org/" + row.versionNew.section(' ', 0, 0));
        }
        // The user sees the same text for each failing row; only the log tells them apart.
        EXPECT_EQ(presenter->error(), row.status == "error" ? failureText : QString());
        EXPECT_EQ(bridge->logs, row.log.isEmpty() ? QStringList() : QStringList{row.log});
    }
}

TEST_F(UpdateCheckerTest, NetworkFailures)
{
    // Port 0 lets the system pick a free port. Once the listener is closed, nothing answers there
    // and a connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Read before close, because a server that is not listening has no port.
    const int closedPort = closed.serverPort();
    closed.close();
    const struct
    {
        const char* name;
        int port;
        QNetworkReply::NetworkError code;
    } rows[] = {
        {"not found", 0, QNetworkReply::ContentNotFoundError},
        {"connection refused", closedPort, QNetworkReply::ConnectionRefusedError},
    };
    // Serves the first row, whose port 0 leads to the fixture's server.
    server.answer("/updates", LocalHttpServer::reply(404, "{}"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setTransport("http", 30000, row.port);
        bridge->logs.clear();
        EXPECT_EQ(check(), "error");
        ASSERT_EQ(bridge->logs.size(), 1);
        // Only the beginning is compared: what follows is the network library's own message. The
        // enum value is formatted as its number.
        EXPECT_TRUE(bridge->logs.front().startsWith(
            QStringLiteral("Error checking for updates: Error code: %1, error message: ").arg(row.code)))
            << bridge->logs.front().toStdString();
    }
}

TEST_F(UpdateCheckerTest, RedirectsTable)
{
    // The first URL of the request, query included: "A" below.
    const QString first =
        a() + "?" +
        NetworkRequest::buildQuery("Stubcraft", "1.2.2", PlatformGetHostName(),
                                   osver::GetOSName() + " " + osver::GetOSVersion(), false, QString());
    const QString b = server.base() + "/b";
    // The first letter of this message is U+0421, the Cyrillic letter that looks like a Latin C. A
    // comparison with an ordinary "C" would fail.
    const QString cyclic = "Error checking for updates: " + QString(QChar(0x0421)) + "yclic redirection to: ";
    const struct
    {
        const char* name;
        QString fromA;  // where /updates redirects to
        QString fromB;  // where /b redirects to
        QString redirectScheme;
        QString status;
        QString log;
        // Requests that reach the server, the first included. A redirect to an address already
        // redirected to is refused without being sent: A, B, then B again makes 2. The first
        // address is not remembered as a target, so A, B, A is still followed and only the second
        // redirect to B ends it, which makes 3.
        int requests;
    } rows[] = {
        {"followed", server.base() + "/c", "", "http", "none", "", 2},
        {"relative location", "/c", "", "http", "none", "", 2},
        {"A to B to B", b, b, "http", "error", cyclic + b, 2},
        {"A to B to A to B", b, first, "http", "error", cyclic + b, 3},
        {"to http refused", b, "", "https", "error",
         QStringLiteral("Error checking for updates: Error code: %1, error message: Redirect to a "
                        "URL that is not https refused: %2")
             .arg(QNetworkReply::InsecureRedirectError)
             .arg(b),
         1},
    };
    server.answer("/c", LocalHttpServer::reply(200, offer("1.2.2")));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setTransport(row.redirectScheme);
        // The server lives through all rows, so its list is emptied to count this row alone.
        server.requests.clear();
        bridge->logs.clear();
        server.answer("/updates", LocalHttpServer::redirect(row.fromA.toUtf8()));
        // Rows with an empty fromB never get as far as /b.
        server.answer("/b", LocalHttpServer::redirect(row.fromB.toUtf8()));
        EXPECT_EQ(check(), row.status);
        // Joined into one string, so an unexpected extra entry shows up in the comparison.
        EXPECT_EQ(bridge->logs.join('|').toStdString(), row.log.toStdString());
        EXPECT_EQ(server.requests.size(), row.requests);
    }
}

TEST_F(UpdateCheckerTest, AtMostTenRedirects)
{
    server.answer("/updates", LocalHttpServer::redirect((server.base() + "/r1").toUtf8()));
    // A chain in which /r1 points to /r2 and so on. Requests go to /updates and /r1 to /r10, which
    // is 11; the answer of /r10 would be the eleventh redirect and is refused, so /r11 is named in
    // the message but never asked. All addresses differ, so the cycle rule plays no part.
    for (int i = 1; i <= 11; ++i)
        server.answer(QStringLiteral("/r%1").arg(i),
                      LocalHttpServer::redirect((server.base() + QStringLiteral("/r%1").arg(i + 1)).toUtf8()));
    EXPECT_EQ(check(), "error");
    EXPECT_EQ(server.requests.size(), 11) << "the first request and ten redirects";
    ASSERT_EQ(bridge->logs.size(), 1);
    EXPECT_EQ(bridge->logs.front(),
              QStringLiteral("Error checking for updates: Error code: %1, error message: More than "
                             "10 redirections, the last to: %2/r11")
                  .arg(QNetworkReply::TooManyRedirectsError)
                  .arg(server.base()));
}

TEST_F(UpdateCheckerTest, TimeOutEndsTheRequestAndFreesTheNextCheck)
{
    setTransport("http", 300);
    // The server takes the request and never answers, so only the time-out can end the check.
    server.answer("/updates", LocalHttpServer::hang());
    EXPECT_EQ(check(), "error");
    EXPECT_EQ(bridge->logs, QStringList({QStringLiteral("Error checking for updates: Error code: %1, "
                                                        "error message: No answer within 300 ms")
                                             .arg(QNetworkReply::TimeoutError)}));
    // The same checker is used on purpose: ending the request must also clear its busy state.
    server.answer("/updates", LocalHttpServer::reply(200, offer("1.2.2")));
    EXPECT_EQ(check(), "none") << "the hung request no longer blocks checks";
}

TEST_F(UpdateCheckerTest, LargeBodyIsRefused)
{
    // Leading blanks are valid JSON, so this would be a good offer but for its size: 2 MiB against
    // a limit of 1048576 bytes, which is 1 MiB.
    server.answer("/updates", LocalHttpServer::reply(200, QByteArray(2 * 1024 * 1024, ' ') + offer("1.3")));
    EXPECT_EQ(check(), "error");
    EXPECT_EQ(bridge->logs,
              QStringList({"Error checking for updates: The update reply is larger than 1048576 bytes"}));
    server.answer("/updates", LocalHttpServer::reply(200, QByteArray(1000, ' ') + offer("1.3")));
    EXPECT_EQ(check(), "free") << "a small padded body is fine";
}

// Only the plain body is asked for and read: the size cap counts the bytes that arrive, so a
// small compressed body cannot unfold into gigabytes in memory.
TEST_F(UpdateCheckerTest, EncodedRepliesAreRefused)
{
    // 64 MiB of one repeated character shrinks about a thousandfold, to well under the 1 MiB
    // limit. The size cap would let it pass, so the refusal has to come from the encoding header.
    const QByteArray zeros(64 * 1024 * 1024, '0');
    // The body must already be in the named encoding; this only adds the header and chooses
    // whether it is sent in chunks.
    const auto encoded = [](const QByteArray& encoding, const QByteArray& body, bool chunked) {
        LocalHttpServer::sAnswer answer = LocalHttpServer::reply(200, body);
        answer.contentEncoding = encoding;
        answer.chunked = chunked;
        return answer;
    };
    const QString refused = "Error checking for updates: The update reply is encoded (%1); only plain "
                            "replies are read";
    const struct
    {
        const char* name;
        LocalHttpServer::sAnswer answer;
        QString status;
        QString log;
    } rows[] = {
        {"gzip offer", encoded("gzip", compressed(offer("1.3"), 31), false), "error", refused.arg("gzip")},
        {"gzip offer in chunks", encoded("gzip", compressed(offer("1.3"), 31), true), "error",
         refused.arg("gzip")},
        {"deflate offer", encoded("deflate", compressed(offer("1.3"), 15), false), "error",
         refused.arg("deflate")},
        {"gzip of 64 MiB", encoded("gzip", compressed(zeros, 31), false), "error", refused.arg("gzip")},
        {"identity named", encoded("identity", offer("1.3"), false), "free", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bridge->logs.clear();
        server.answer("/updates", row.answer);
        EXPECT_EQ(check(), row.status);
        // The request itself says that no compression is wanted; the refusal is for servers that
        // compress all the same. "identity" in a reply means unencoded, so the last row is read
        // normally.
        EXPECT_EQ(server.lastHeaders.value("accept-encoding"), "identity");
        EXPECT_EQ(bridge->logs, row.log.isEmpty() ? QStringList() : QStringList{row.log});
    }
}

TEST_F(UpdateCheckerTest, ChunkedRepliesAreReadAndCapped)
{
    LocalHttpServer::sAnswer answer = LocalHttpServer::reply(200, QByteArray(10000, ' ') + offer("1.3"));
    // A chunked reply announces no total length, so the limit can only be applied to the bytes as
    // they arrive.
    answer.chunked = true;
    server.answer("/updates", answer);
    EXPECT_EQ(check(), "free");

    // Same server and same checker, now over the limit: 2 MiB of blanks before a valid offer.
    answer.body = QByteArray(2 * 1024 * 1024, ' ') + offer("1.3");
    server.answer("/updates", answer);
    bridge->logs.clear();
    EXPECT_EQ(check(), "error");
    EXPECT_EQ(bridge->logs,
              QStringList({"Error checking for updates: The update reply is larger than 1048576 bytes"}));
}

// The page is opened in the browser on "Yes": only a web address of a named host will do.
TEST_F(UpdateCheckerTest, UpdatePageMustBeAnHttpsAddressWithAHost)
{
    const struct
    {
        const char* url;
        bool accepted;
    } rows[] = {
        {"https://example.org/get", true},
        {"  https://example.org:8443/a?b=c  ", true},
        {"file:///home/user/.bashrc", false},
        {"http://example.org/get", false},
        {"HTTPS://example.org/get", true},
        {"https:///no-host", false},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"https://exa mple.org/", false},
        {"/relative/page", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        // A new checker for each row: the address of an accepted row would otherwise still be in
        // the presenter when a refused row expects it to be empty.
        checker = std::make_unique<UpdateChecker>(bridge);
        setTransport("http");
        bridge->logs.clear();
        // Version and date are good in each row, so the address alone decides the result.
        const QByteArray body = "{\"version\": \"1.3\", \"build-date\": \"2026-11-30\", \"url\": \"" +
                                QByteArray(row.url) + "\"}";
        server.answer("/updates", LocalHttpServer::reply(200, body));
        EXPECT_EQ(check(), row.accepted ? "free" : "error");
        auto presenter = checker->presenter();
        if (row.accepted) {
            EXPECT_EQ(presenter->url(), QString::fromLatin1(row.url).trimmed());
        } else {
            EXPECT_TRUE(presenter->url().isEmpty());
            EXPECT_EQ(bridge->logs,
                      QStringList{"Error checking for updates: the update page is no https address: " +
                                  QString::fromLatin1(row.url).trimmed()});
        }
    }
}

// Over real TLS: a server whose certificate a trusted authority signed gives the result; the
// same server with that authority not trusted fails the check.
TEST_F(UpdateCheckerTest, CheckOverTls)
{
    ASSERT_TRUE(QSslSocket::supportsSsl());
    const TestCertificates certificates;
    // The text says which openssl command failed and why, for example when the tool is not
    // installed.
    ASSERT_TRUE(certificates.failure.isEmpty()) << certificates.failure.toStdString();
    LocalHttpServer tlsServer;
    tlsServer.useTls(certificates.server, certificates.serverKey);
    tlsServer.answer("/updates", LocalHttpServer::reply(200, offer("1.3")));

    {
        // Set before the checker is built and in force until the end of the block, which covers
        // the whole check.
        const TrustedAuthority trusted(certificates.authority);
        checker = std::make_unique<UpdateChecker>(bridge);
        setTransport("https", 30000, tlsServer.port(), "https");
        EXPECT_EQ(check(), "free");
        EXPECT_EQ(checker->presenter()->versionNew(), "1.3");
        EXPECT_EQ(tlsServer.requests.size(), 1);
    }

    // Outside the block the authority is no longer trusted. Server, certificate and answer are the
    // same as before, so trust is the only difference.
    checker = std::make_unique<UpdateChecker>(bridge);
    setTransport("https", 30000, tlsServer.port(), "https");
    bridge->logs.clear();
    EXPECT_EQ(check(), "error");
    ASSERT_EQ(bridge->logs.size(), 1);
    EXPECT_TRUE(bridge->logs.front().startsWith(
        QStringLiteral("Error checking for updates: Error code: %1, error message: ").arg(QNetworkReply::SslHandshakeFailedError)))
        << bridge->logs.front().toStdString();
    // Still the one request from the trusted check: the handshake fails before any HTTP request is
    // sent.
    EXPECT_EQ(tlsServer.requests.size(), 1) << "no request reached the untrusted server";
}

TEST_F(UpdateCheckerTest, SecondStartWhileBusyIsDropped)
{
    // 400 ms is the span in which the checker is busy; the time-out then ends the only request
    // with one log entry.
    setTransport("http", 400);
    server.answer("/updates", LocalHttpServer::hang());
    auto presenter = checker->presenter();
    presenter->startChecking();
    // Waits until the first request has arrived, so the starts below surely fall into a running
    // check.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests.size() == 1; }));
    presenter->startChecking();
    // The second way in, past the presenter. Both extra starts are dropped and not queued: one
    // request and one log entry remain after the time-out.
    checker->doStart();
    ASSERT_TRUE(testsupport::waitUntil([&] { return presenter->status() != "checking"; }));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(bridge->logs.size(), 1) << "one reply for the one request";
}

TEST_F(UpdateCheckerTest, QueryString)
{
    // Values are percent-encoded as UTF-8, so ü becomes %C3%BC and a blank %20, not a plus sign.
    // Encoding & and = keeps a value such as "a b&c=d" in its own parameter instead of starting a
    // new one.
    EXPECT_EQ(NetworkRequest::buildQuery("Stubcraft", "1.2.2", QString::fromUtf8("Mac Büro-PC"),
                                         "Debian GNU/Linux 12.0 (x86_64)", true, "a b&c=d"),
              "product=Stubcraft&current=1.2.2&host=Mac%20B%C3%BCro-PC"
              "&os=Debian%20GNU%2FLinux%2012.0%20%28x86_64%29&beta=1&extras=a%20b%26c%3Dd");
    // beta and extras are left out when false or empty, while os stays even without a value.
    // Letters, digits and - . _ ~ are not encoded.
    EXPECT_EQ(NetworkRequest::buildQuery("P", "1", "h.local_1~x", "", false, ""),
              "product=P&current=1&host=h.local_1~x&os=");

    // What reaches the server is that query, unchanged.
    bridge->betas = true;
    server.answer("/updates", LocalHttpServer::reply(200, offer("1.2.2")));
    check();
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(QString::fromLatin1(server.requests.front()),
              "/updates?" + NetworkRequest::buildQuery("Stubcraft", "1.2.2", PlatformGetHostName(),
                                                       osver::GetOSName() + " " + osver::GetOSVersion(),
                                                       true, QString()));
}

TEST_F(UpdateCheckerTest, NoEndpointConfigured)
{
    // With no host the automatic check does nothing and leaves the status alone, while a check by
    // the user ends in "error" with a text of its own.
    bridge->host.clear();
    checker->checkAtStartup();
    EXPECT_EQ(checker->presenter()->status(), "unknown") << "no automatic check";
    EXPECT_EQ(check(), "error");
    // Said as it is, and logged as information: nothing failed and nothing is worth retrying.
    EXPECT_EQ(checker->presenter()->error(), "No update server is configured.");
    EXPECT_TRUE(bridge->logs.isEmpty()) << bridge->logs.join("; ").toStdString();
    EXPECT_EQ(bridge->infos, QStringList({"No update server is configured; no update check ran"}));
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(UpdateCheckerTest, AutomaticCheckRunsOnceAfterASecond)
{
    server.answer("/updates", LocalHttpServer::reply(200, offer("1.3")));
    checker->start();
    // One pass through the event loop gives a request sent at once the chance to show up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests.isEmpty()) << "not before the second has passed";
    ASSERT_TRUE(testsupport::waitUntil([&] { return found == 1; }, 5000));
    EXPECT_EQ(checker->presenter()->status(), "free");

    checker->checkAtStartup();
    // The condition never holds, so this is simply a wait of 200 ms with events running, long
    // enough for an unwanted request to arrive.
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_EQ(server.requests.size(), 1) << "at most once per process";
}

TEST_F(UpdateCheckerTest, AutomaticCheckSkippedWhenDisabledOrPresenterAskedFirst)
{
    server.answer("/updates", LocalHttpServer::reply(200, offer("1.3")));
    bridge->disabled = true;
    checker->checkAtStartup();
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(server.requests.isEmpty());
    // "Disabled" concerns only the automatic check.
    EXPECT_EQ(check(), "free") << "opening the popup still checks";

    // Makes the next automatic check count as the first of the process again; otherwise the flag
    // alone could explain why no request is sent.
    UpdateChecker::setFirstTimeForTests(true);
    bridge->disabled = false;
    server.requests.clear();
    checker->start();
    // Asking for the presenter cancels the check that start() has scheduled, as the popup will
    // start its own.
    checker->presenter();
    // Longer than the one-second delay, so a check still pending would have run by now.
    testsupport::waitUntil([] { return false; }, 1500);
    EXPECT_TRUE(server.requests.isEmpty()) << "the presenter replaced the pending check";
}

TEST_F(UpdateCheckerTest, NotificationRule)
{
    const QDate today = QDate::currentDate();
    // An offer is announced when the user never chose "Later" or did so at least 7 days ago: 6
    // days gives no signal, 7 days gives one. The status is "free" in all rows, since the rule
    // only concerns the announcement.
    const struct
    {
        const char* name;
        bool notify;
        QDate last;
        int found;
    } rows[] = {
        {"never postponed", true, QDate(), 1},
        {"6 days ago", true, today.addDays(-6), 0},
        {"7 days ago", true, today.addDays(-7), 1},
        {"notifications off", false, QDate(), 0},
    };
    server.answer("/updates", LocalHttpServer::reply(200, offer("1.3")));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bridge->notify = row.notify;
        bridge->last = row.last;
        found = 0;
        EXPECT_EQ(check(), "free");
        EXPECT_EQ(found, row.found);
    }
}

TEST_F(UpdateCheckerTest, PresenterLaterAndClose)
{
    auto presenter = checker->presenter();
    int statusSignals = 0, closed = 0, later = 0;
    QObject::connect(presenter.get(), &UpdateCheckerPresenter::statusChanged, [&] { ++statusSignals; });
    QObject::connect(presenter.get(), &UpdateCheckerPresenter::closed, [&] { ++closed; });
    QObject::connect(presenter.get(), &UpdateCheckerPresenter::doLater, [&] { ++later; });
    server.answer("/updates", LocalHttpServer::reply(200, offer("1.3")));
    EXPECT_EQ(check(), "free");
    // The check above changed the status itself; counting starts anew for what later() does.
    statusSignals = 0;

    // Emits doLater and closed, stores today's date through the bridge and puts the status back to
    // "unknown" without a statusChanged signal.
    presenter->later();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(presenter->status(), "unknown");
    EXPECT_EQ(statusSignals, 0) << "silently";
    EXPECT_EQ(bridge->last, QDate::currentDate());

    // Emits closed again and leaves the offer's values in place.
    presenter->close();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(presenter->versionNew(), "1.3") << "values stay until overwritten";

    bridge->betaBuild = true;
    // A second checker over the same bridge, built after betaBuild was set, so that its
    // presenter's version text carries the beta mark. It makes no check and needs no transport.
    UpdateChecker beta(bridge);
    EXPECT_EQ(beta.presenter()->versionCurrent(), "1.2.2 (beta)");
    EXPECT_EQ(beta.presenter()->appName(), "Stubcraft");
}

TEST(VersionChecker, Comparison)
{
    const struct
    {
        const char* current;
        const char* candidate;
        bool newer;
    } rows[] = {
        {"1.2.2", "1.3", true},       {"1.2.2", "1.2.2.9", false}, {"1.2.9", "1.2.10", true},
        {"1.2.2", "1.2.2", false},    {"1.2.3", "1.2.2", false},   {" 1.2.2 ", "1.2.2", false},
        {"2", "10", true},            {"1.2.2", "2", true},        {"1.2.3.x", "1.2.4", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.current) + " -> " + row.candidate);
        EXPECT_EQ(VersionChecker::needUpdate(row.current, row.candidate), row.newer);
    }
    // Any of the first three parts that is empty or not a number throws: 1.2.x fails here, whereas
    // 1.2.3.x passed above.
    for (const char* bad : {"1.3-rc1", "1..2", "a", "", "1.2.x"}) {
        SCOPED_TRACE(bad);
        try {
            VersionChecker::parse_version(bad);
            ADD_FAILURE() << "expected an exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "VersionChecker::parse_version(): can't parse version into number");
        }
    }
}

// The program's bridge reads what the user chose in the settings, and that steers the check: no
// request without an endpoint, the host asked with its spaces trimmed, the offer shown, and no
// reminder within a week of "Later", which the settings remember.
TEST_F(UpdateCheckerTest, TheUsersSettingsSteerTheCheck)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This fixture does not redirect QSettings, so the test does it before building its Settings
    // object.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    Settings settings;
    auto real = std::make_shared<UpdateCheckerBridge>(&settings);
    // Hides the fixture's fake of the same name; in this test `bridge` is the real one.
    UpdateCheckerBridge& bridge = *real;
    EXPECT_EQ(bridge.appName(), QCoreApplication::applicationName());
    EXPECT_FALSE(bridge.isBetaBuild());
    EXPECT_FALSE(bridge.checkUpdatesDisabled());
    EXPECT_TRUE(bridge.checkForUpdates());
    EXPECT_FALSE(bridge.checkForUpdatesIncludingBetas());
    EXPECT_TRUE(bridge.lastUpdateChecked().isNull());
    EXPECT_EQ(bridge.extras(), "");
    EXPECT_EQ(bridge.updateHost(), "") << "no endpoint unless configured";

    // The application version is shared by the whole process. It is kept here and put back at the
    // end, so later tests see the old value.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("1.2.2");
    // Replaces the fixture's checker, so check() now runs with the real bridge. The signal and the
    // transport belonged to the old checker and are set up again below.
    checker = std::make_unique<UpdateChecker>(real);
    QObject::connect(checker.get(), &UpdateChecker::updateFound, [this] { ++found; });
    setTransport("http");
    server.answer("/updates", LocalHttpServer::reply(200, offer("99.0")));
    EXPECT_EQ(check(), "error");
    EXPECT_TRUE(server.requests.isEmpty()) << "nothing asked without an endpoint";

    // Changed on the living settings object: the bridge reads the value anew, so the next check
    // uses it without a new checker.
    settings.setUpdateEndpointHost(" 127.0.0.1 ");
    EXPECT_EQ(bridge.updateHost(), "127.0.0.1");
    EXPECT_EQ(check(), "free");
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(checker->presenter()->versionNew(), "99.0");
    EXPECT_EQ(found, 1) << "the offer is shown";

    checker->presenter()->later();
    EXPECT_EQ(settings.LastUpdateChecked(), QDate::currentDate()) << "remembered in the settings";
    // Counted from zero again, so that the offer announced before "Later" does not hide a second
    // announcement.
    found = 0;
    EXPECT_EQ(check(), "free");
    EXPECT_EQ(found, 0) << "no reminder within a week of Later";

    bridge.setLastUpdateChecked(QDate(2026, 12, 17));
    EXPECT_EQ(settings.LastUpdateChecked(), QDate(2026, 12, 17));
    settings.setUpdateEndpointHost(" updates.example.org ");
    EXPECT_EQ(bridge.updateHost(), "updates.example.org");
    EXPECT_EQ(PlatformGetHostName(), QSysInfo::machineHostName());
    QCoreApplication::setApplicationVersion(version);
}
