/*
 * Checks how a second launch passes its arguments and working folder to the first over a local
 * socket, and how the listener treats bad input. The listener lives on the main thread and can
 * receive only while Qt events are served there. RunBeside therefore runs the sending side on a
 * worker thread and pumps events until it is done. The receiver callback and the log lines are
 * what the tests count.
 */
#include "CInstanceForwarder.h"
#include "CMapLayer.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace
{
class CInstanceForwarderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Event processing needs the application object, so it is created before any forwarder.
        GetTestApplication();
        CMapLayer::SetLogObserver([this](const NString& line) { mLog.push_back(line); });
        mPath = QString::fromUtf8(mFolder.File("fw.sock").GetPath().GetUTF8());
    }
    void TearDown() override { CMapLayer::SetLogObserver(nullptr); }

    // Runs the work on another thread while the main thread serves events.
    void RunBeside(const std::function<void()>& work)
    {
        std::atomic<bool> done = false;
        std::thread worker(
            [&]
            {
                work();
                done = true;
            });
        // After 20 seconds events are no longer served, but join still waits for the worker, so
        // the work passed in must use timeouts of its own.
        QDeadlineTimer deadline(20000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        worker.join();
        // A last pass handles events that arrived after the loop saw the flag.
        QCoreApplication::processEvents();
    }

    TempFolder mFolder;
    QString mPath;
    std::vector<NString> mLog;
};
} // namespace

TEST_F(CInstanceForwarderTest, ASecondLaunchHandsItsArgumentsToTheFirst)
{
    mFolder.File("fw.sock").CreateFile(); // left over by a crashed launch
    CInstanceForwarder first(mPath);
    ASSERT_TRUE(first.Listen());
    std::vector<std::pair<QStringList, QString>> received;
    first.SetReceiver([&](const QStringList& arguments, const QString& folder)
                      { received.emplace_back(arguments, folder); });

    // A space, ampersands and a non-ASCII letter must all arrive unchanged, with the three
    // arguments still separate.
    const QStringList arguments = {"/tmp/a b.gpx", "twik://view?&lat=1&lon=2&zoom=3",
                                   QString::fromUtf8("Zürich.kml")};
    std::atomic<bool> sent = false;
    RunBeside(
        [&]
        {
            CInstanceForwarder second(mPath);
            sent = second.Send(arguments, "/home/user");
        });
    EXPECT_TRUE(sent);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, arguments);
    EXPECT_EQ(received[0].second, "/home/user");

    CInstanceForwarder third(mPath);
    // A leftover file is replaced, but a path with a live listener is not taken over.
    EXPECT_FALSE(third.Listen()) << "the first still listens";
    EXPECT_TRUE(mLog.empty());
}

TEST_F(CInstanceForwarderTest, OversizedAndGarbledMessagesAreRefused)
{
    CInstanceForwarder first(mPath);
    ASSERT_TRUE(first.Listen());
    int received = 0;
    first.SetReceiver([&](const QStringList&, const QString&) { received++; });

    // Sizes are given where the bytes include zeros, because QByteArray would otherwise stop at
    // the first one. The third case would shrink from 11 bytes to 4.
    const QByteArray cases[] = {
        QByteArray("HELLO WORLD, not a frame"),
        QByteArray("TWFW\x7f\xff\xff\xff", 8),
        QByteArray("TWFW\x00\x00\x00\x03\xff\xfe\x00", 11),
        QByteArray("TWFW\x00\x00\x00\x02/x\x00\x00", 12),
        QByteArray("TWFW\x00\x00\x00\x02/x", 10) + QByteArray(2, 'y'),
    };
    for (const QByteArray& bytes : cases)
    {
        std::atomic<bool> answered = false;
        RunBeside(
            [&]
            {
                QLocalSocket socket;
                socket.connectToServer(mPath);
                if (!socket.waitForConnected(3000))
                    return;
                socket.write(bytes);
                socket.waitForBytesWritten(3000);
                // Ends when something can be read or when the listener closes the connection. A
                // refusal is the second outcome, with nothing to read.
                while (socket.state() == QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
                    socket.waitForReadyRead(3000);
                answered = socket.bytesAvailable() > 0;
            });
        EXPECT_FALSE(answered) << bytes.left(12).toHex().toStdString();
    }
    EXPECT_EQ(received, 0);
    // One line per case, five in all. This also shows that the cases reached the listener, since a
    // failed connection leaves answered false as well but gives it nothing to refuse.
    EXPECT_EQ(mLog.size(), std::size(cases));

    // What a sender refuses to send at all.
    EXPECT_TRUE(CInstanceForwarder::EncodeMessage(QStringList(300, "a"), "/").isEmpty());
    // Too many arguments or too much text both give an empty message. Here a single argument has
    // 307,200 characters.
    EXPECT_TRUE(CInstanceForwarder::EncodeMessage({QString(300 * 1024, 'x')}, "/").isEmpty());
    QStringList arguments;
    QString folder;
    // Having no arguments is valid: the message still carries the folder, and decoding gives back
    // an empty list.
    EXPECT_TRUE(
        CInstanceForwarder::DecodeMessage(CInstanceForwarder::EncodeMessage({}, "/"), arguments, folder));
    EXPECT_TRUE(arguments.isEmpty());
    EXPECT_EQ(folder, "/");
}
