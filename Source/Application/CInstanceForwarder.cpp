/*
 * Passes a later launch's arguments and working folder to the program that is already running. The
 * sender frames them with EncodeMessage, writes them to a local socket and waits for one answering
 * byte. On the listening side AcceptConnection hooks up each socket, ReadFrom gathers bytes until
 * the frame is complete, and DecodeMessage checks it before the receiver is called. Unfinished
 * input is kept on the socket itself, so several senders do not mix.
 */
#include "CInstanceForwarder.h"

#include "CMapLayer.h"
#include "NFileUtilities.h"
#include "Platform/CPlatformUser.h"
#include "QtConversions.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>

namespace
{
constexpr char kMagic[4] = {'T', 'W', 'F', 'W'};
constexpr int kHeaderBytes = 8;
constexpr char kAccepted = 'A';
constexpr const char* kBufferProperty = "forwarderBuffer";

// Needs at least 8 bytes, which callers check first. Reading them as unsigned keeps values from
// 0x80 up from being sign-extended; bytes 0, 0, 1, 2 give 258.
uint32_t ReadLength(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    return (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | uint32_t(b[7]);
}
} // namespace

CInstanceForwarder::CInstanceForwarder(const QString& socketPath, QObject* parent)
    : QObject(parent), mSocketPath(socketPath)
{
}

CInstanceForwarder::~CInstanceForwarder()
{
    if (mServer != nullptr)
        mServer->close();
}

QString CInstanceForwarder::GetDefaultSocketPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder =
            ToQString(NFileUtilities::GetDirectory(kNLocationTemporary, NString(), false, true).GetPath());
    return QDir(folder).filePath(QString("tarnwick-%1.sock").arg(CPlatformUser::GetUserID()));
}

bool CInstanceForwarder::Listen()
{
    if (IsListening())
        return true;
    {
        // A socket file can outlast the program that made it, so only a successful connection
        // proves that a listener exists. This must come before removeServer, which would otherwise
        // take the socket away from a running program.
        QLocalSocket probe;
        probe.connectToServer(mSocketPath);
        if (probe.waitForConnected(500))
            return false;
    }
    QLocalServer::removeServer(mSocketPath);
    auto* server = new QLocalServer(this);
    // Has to be set before listen(), which creates the socket with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(mSocketPath))
    {
        LogFormatted("Cannot listen on \"%@\": %@", ToNString(mSocketPath), ToNString(server->errorString()));
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &CInstanceForwarder::AcceptConnection);
    mServer = server;
    return true;
}

bool CInstanceForwarder::IsListening() const { return mServer != nullptr && mServer->isListening(); }

bool CInstanceForwarder::Send(const QStringList& arguments, const QString& folder, int timeoutMs) const
{
    const QByteArray message = EncodeMessage(arguments, folder);
    // A valid message has at least 9 bytes, the header and the folder's closing zero, so empty can
    // only mean that it could not be framed.
    if (message.isEmpty())
    {
        LogFormatted("The arguments are too large to hand to the running program");
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(mSocketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    char answer = 0;
    // A refused message gets no byte, only a dropped connection, so the wait above fails and the
    // caller learns that nothing was taken.
    return socket.read(&answer, 1) == 1 && answer == kAccepted;
}

QByteArray CInstanceForwarder::EncodeMessage(const QStringList& arguments, const QString& folder)
{
    if (arguments.size() > kForwarderMaxArguments)
        return QByteArray();
    QByteArray body;
    // The folder goes first and is treated like any argument: folder "/a" with the argument "x"
    // makes a body of 5 bytes and a message of 13.
    for (const QString& text : QStringList(folder) + arguments)
    {
        // Zero is the separator, so a text containing one would be split in two by the reader.
        if (text.contains(QChar(0)))
            return QByteArray();
        body += text.toUtf8();
        body += '\0';
    }
    if (body.size() > kForwarderMaxBytes)
        return QByteArray();
    QByteArray message(kMagic, 4);
    const uint32_t size = uint32_t(body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        message += char((size >> shift) & 0xFF);
    return message + body;
}

bool CInstanceForwarder::DecodeMessage(const QByteArray& message, QStringList& arguments, QString& folder)
{
    arguments.clear();
    folder.clear();
    if (message.size() < kHeaderBytes || !message.startsWith(QByteArray(kMagic, 4)))
        return false;
    const uint32_t size = ReadLength(message);
    // The length must match the bytes present exactly. Zero is ruled out before the last byte is
    // examined, because with an empty body that byte would belong to the header.
    if (size > uint32_t(kForwarderMaxBytes) || qsizetype(size) != message.size() - kHeaderBytes ||
        size == 0 || message.back() != '\0')
        return false;
    // Leaves off the final zero, so that split() gives no extra empty piece at the end; an
    // argument that is itself empty still comes through as an empty piece.
    const QByteArray body = message.mid(kHeaderBytes, qsizetype(size) - 1);
    const QList<QByteArray> pieces = body.split('\0');
    // One more than the argument limit, for the folder.
    if (pieces.size() > kForwarderMaxArguments + 1)
        return false;
    QStringList texts;
    for (const QByteArray& piece : pieces)
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(piece);
        // One badly encoded text rejects the whole message, so no path with replacement characters
        // is handed on.
        if (decoder.hasError())
            return false;
        texts.append(text);
    }
    folder = texts.takeFirst();
    arguments = texts;
    return true;
}

void CInstanceForwarder::AcceptConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket* socket = mServer->nextPendingConnection())
    {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected, and no further signal need follow
        // for them.
        ReadFrom(socket);
    }
}

void CInstanceForwarder::ReadFrom(QLocalSocket* socket)
{
    // A message may arrive in pieces, so each call joins the new bytes to those stored by the
    // last.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    if (buffer.size() >= 4 && !buffer.startsWith(QByteArray(kMagic, 4)))
        return Refuse(socket, "not a forwarded message");
    // Checked as soon as the header is in, so an oversized body is not gathered first.
    if (buffer.size() >= kHeaderBytes && ReadLength(buffer) > uint32_t(kForwarderMaxBytes))
        return Refuse(socket, "too large");
    if (buffer.size() >= kHeaderBytes && buffer.size() > kHeaderBytes + qsizetype(ReadLength(buffer)))
        return Refuse(socket, "longer than its frame");
    // Still incomplete: with a length of 5 the frame needs 13 bytes, so 10 are stored until more
    // arrive.
    if (buffer.size() < kHeaderBytes || buffer.size() < kHeaderBytes + qsizetype(ReadLength(buffer)))
    {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    socket->setProperty(kBufferProperty, QVariant());
    QStringList arguments;
    QString folder;
    if (!DecodeMessage(buffer, arguments, folder))
        return Refuse(socket, "malformed");
    // The answer goes out before the receiver runs, so the sender does not wait for the work its
    // arguments start.
    socket->write(&kAccepted, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (mReceiver)
        mReceiver(arguments, folder);
}

void CInstanceForwarder::Refuse(QLocalSocket* socket, const char* reason)
{
    LogFormatted("A message from another launch was refused: %@", NString(reason));
    socket->setProperty(kBufferProperty, QVariant());
    // Stops further reads before the connection is dropped. The link from disconnected to
    // deleteLater stays, and that is what frees the socket.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->abort();
}
