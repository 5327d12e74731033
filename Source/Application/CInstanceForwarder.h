// One running program per user: the first launch listens on a local socket
// (in $XDG_RUNTIME_DIR, else the program's private temporary folder, named
// with the user id); a later launch sends its arguments and working folder
// there and exits. Messages are framed ("TWFW", a 32-bit big-endian length,
// then the folder and each argument in UTF-8, each ended by a zero byte),
// limited in size and count, and answered with one byte when taken.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The largest message body and the most arguments one message may carry.
inline constexpr int32_t kForwarderMaxBytes = 256 * 1024;
inline constexpr int32_t kForwarderMaxArguments = 256;

class CInstanceForwarder : public QObject
{
    Q_OBJECT

public:
    using Receiver = std::function<void(const QStringList& arguments, const QString& folder)>;

    // The socket path (tests pass their own).
    explicit CInstanceForwarder(const QString& socketPath = GetDefaultSocketPath(),
                                QObject* parent = nullptr);
    ~CInstanceForwarder() override;

    // "tarnwick-<uid>.sock" in $XDG_RUNTIME_DIR, else in the private
    // temporary folder.
    static QString GetDefaultSocketPath();

    // Starts listening, replacing a socket no program answers on; false when
    // another program listens there or the socket cannot be made.
    bool Listen();
    bool IsListening() const;

    // Hands the arguments to the listening program; true once it has taken
    // them. Blocks for at most the time given.
    bool Send(const QStringList& arguments, const QString& folder, int timeoutMs = 3000) const;

    // Called on the main thread for every message taken.
    void SetReceiver(const Receiver& receiver) { mReceiver = receiver; }

    // The framed message, and its strict reading (false for a wrong frame,
    // size, count or encoding).
    static QByteArray EncodeMessage(const QStringList& arguments, const QString& folder);
    static bool DecodeMessage(const QByteArray& message, QStringList& arguments, QString& folder);

private:
    void AcceptConnection();
    void ReadFrom(QLocalSocket* socket);
    void Refuse(QLocalSocket* socket, const char* reason);

    QString mSocketPath;
    QLocalServer* mServer = nullptr;
    Receiver mReceiver;
};
