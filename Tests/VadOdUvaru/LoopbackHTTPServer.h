// A small HTTP server on 127.0.0.1 for the network tests, plain or over TLS
// with a self-signed certificate that the test makes with openssl and that
// the process's default TLS configuration then trusts. Answers come from a
// table of paths; everything runs on the test's event loop.
#pragma once

#include "TempFolder.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// Listens on a free loopback port and answers each connection once, from a table keyed by request
// path. A test fills the table with Serve or Redirect, checks IsListening, builds its addresses
// with GetURL and can read afterwards which paths were asked for. Accept gathers each socket's
// request until the headers are complete, then writes the answer and normally closes. Nothing is
// answered unless the event loop runs, so a test must not block it while it waits.
class LoopbackHTTPServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray headers;          // extra header lines, each ending in CR LF
        qint64 announcedLength = -1; // Content-Length sent; -1: the body's size
        bool sendLength = true;      // no Content-Length: the body ends with the connection
        bool keepOpen = false;       // leave the connection open after the body
        // When set, a request without this Authorization header value gets
        // a 401 answer with a Basic challenge of the realm.
        QByteArray authorization;
        QByteArray realm;
    };

    explicit LoopbackHTTPServer(bool tls)
    {
        if (tls)
        {
            auto server = std::make_unique<QSslServer>();
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            const Identity& identity = GetIdentity();
            configuration.setLocalCertificate(identity.certificate);
            configuration.setPrivateKey(identity.key);
            // The server asks clients for no certificate; checking is left to the client's side.
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(configuration);
            mServer = std::move(server);
        }
        else
        {
            mServer = std::make_unique<QTcpServer>();
        }
        // For a TLS server this signal comes after the handshake, so Accept gets sockets ready for
        // plain reads and writes. The lambda holds this, so the object must stay where it was
        // made.
        QObject::connect(mServer.get(), &QTcpServer::pendingConnectionAvailable, [this] { Accept(); });
        // Port 0 lets the system pick a free one, so servers and parallel runs do not collide;
        // GetURL reads the real number.
        mServer->listen(QHostAddress::LocalHost, 0);
    }

    // A plain server also needs the certificate here: the first call may run openssl, and a
    // failure there makes this false.
    bool IsListening() const { return mServer->isListening() && GetIdentity().valid; }

    QString GetURL(const QString& path) const
    {
        const bool tls = dynamic_cast<QSslServer*>(mServer.get()) != nullptr;
        // The path goes in last, so a percent sequence in it, as in "/a%20b", is not taken for a
        // placeholder. It must start with a slash, as none is added.
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(mServer->serverPort())
            .arg(path);
    }

    // Serving a path again replaces its answer. The key has to equal the request target as sent,
    // including percent-encoding and any query.
    void Serve(const QString& path, const Answer& answer) { mAnswers[path] = answer; }
    void Serve(const QString& path, const QByteArray& body)
    {
        Answer answer;
        answer.body = body;
        Serve(path, answer);
    }
    void Redirect(const QString& path, const QString& location)
    {
        Answer answer;
        answer.status = 302;
        answer.headers = "Location: " + location.toUtf8() + "\r\n";
        Serve(path, answer);
    }

    // The paths asked for, in order (as sent, percent-encoded).
    const QStringList& GetRequests() const { return mRequests; }

private:
    struct Identity
    {
        QSslCertificate certificate;
        QSslKey key;
        bool valid = false;
    };

    // One certificate for the whole process, trusted by every client in it.
    static const Identity& GetIdentity()
    {
        // Made once, on first use, and a failure is kept too: valid then stays false for the rest
        // of the process.
        static const Identity identity = []
        {
            Identity made;
            TempFolder folder;
            const QString keyPath = QString::fromStdString(folder / "key.pem");
            const QString certificatePath = QString::fromStdString(folder / "certificate.pem");
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"),
                          {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                           "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                           "subjectAltName=IP:127.0.0.1", "-keyout", keyPath, "-out", certificatePath});
            // The wait also fails when openssl could not be started or takes over 30 seconds.
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            {
                return made;
            }
            QFile keyFile(keyPath), certificateFile(certificatePath);
            if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
            {
                return made;
            }
            made.key = QSslKey(keyFile.readAll(), QSsl::Ec);
            made.certificate = QSslCertificate(certificateFile.readAll());
            made.valid = !made.key.isNull() && !made.certificate.isNull();
            // Starts from the current default so that authorities already in it stay trusted. Only
            // configurations taken from the default after this point include the new one.
            QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
            trusted.addCaCertificate(made.certificate);
            QSslConfiguration::setDefaultConfiguration(trusted);
            return made;
        }();
        return identity;
    }

    void Accept()
    {
        // One signal may find several connections queued, so the queue is emptied.
        while (QTcpSocket* socket = mServer->nextPendingConnection())
        {
            // Shared by the copies of the handler below, and freed when the socket's deletion
            // removes that handler.
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(
                socket, &QTcpSocket::readyRead, socket,
                [this, socket, request]
                {
                    request->append(socket->readAll());
                    // A request can arrive in pieces, so nothing happens before the blank line
                    // that ends the headers. The property keeps later data, such as a request
                    // body, from causing a second answer.
                    if (!request->contains("\r\n\r\n") || socket->property("answered").toBool())
                    {
                        return;
                    }
                    socket->setProperty("answered", true);
                    // "GET /a HTTP/1.1" splits into three parts, of which the second is the path;
                    // a line without a space gives an empty path.
                    const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
                    const QString path = line.size() > 1 ? QString::fromUtf8(line[1]) : QString();
                    mRequests.append(path);
                    Answer answer;
                    if (mAnswers.contains(path))
                    {
                        answer = mAnswers[path];
                    }
                    else
                    {
                        answer.status = 404;
                        answer.body = "not found";
                    }
                    if (!answer.authorization.isEmpty() &&
                        !request->left(request->indexOf("\r\n\r\n"))
                             .contains("\r\nAuthorization: " + answer.authorization + "\r\n"))
                    {
                        // Saved first because the next line resets the whole answer, which also
                        // drops its length and keepOpen settings.
                        const QByteArray realm = answer.realm;
                        answer = Answer();
                        answer.status = 401;
                        answer.body = "<html><body><h1>Members only</h1></body></html>";
                        answer.headers = "WWW-Authenticate: Basic realm=\"" + realm + "\"\r\n";
                    }
                    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
                    if (answer.sendLength)
                    {
                        // A length of 0 or more goes out as given: announcing 100 over a 10-byte
                        // body makes the transfer end 90 bytes short.
                        head += "Content-Length: " +
                                QByteArray::number(answer.announcedLength >= 0 ? answer.announcedLength
                                                                               : qint64(answer.body.size())) +
                                "\r\n";
                    }
                    // Extra headers bring their own line ends, so the last CR LF here forms the
                    // blank line before the body.
                    head += "Connection: close\r\n" + answer.headers + "\r\n";
                    socket->write(head + answer.body);
                    if (!answer.keepOpen)
                    {
                        // Qt sends the data still waiting to be written before it closes, so the
                        // body is not cut off.
                        socket->disconnectFromHost();
                    }
                });
        }
    }

    std::unique_ptr<QTcpServer> mServer;
    QHash<QString, Answer> mAnswers;
    QStringList mRequests;
};
