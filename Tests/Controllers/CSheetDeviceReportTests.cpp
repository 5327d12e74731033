/*
 * Checks the report in two stages: first the form fields built from a device, then the upload to a
 * small HTTPS server inside the test process. The server and the sheet share one event loop, so
 * after OK is clicked nothing travels until the test waits with qWaitFor. The fixture accepts the
 * server's self-signed certificate, and the status given to the server decides whether the upload
 * succeeds, fails or hangs until it is cancelled.
 */
#include "CSheetDeviceReport.h"

#include "CNetworkManager.h"
#include "DeviceSheetTestSupport.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A loopback HTTPS server with a certificate made for the test: it answers
// every request with the status given, or never when the status is 0, and
// keeps what it received.
class ReportServer
{
public:
    // Runs the openssl command, which must be on the path, to write a key and a certificate into
    // the folder, then loads both and listens. The checks are EXPECT because a fatal ASSERT cannot
    // be used in a constructor.
    ReportServer(const TempFolder& folder, int status) : mStatus(status)
    {
        const QString key = QString::fromStdString(folder / "key.pem");
        const QString cert = QString::fromStdString(folder / "cert.pem");
        QProcess openssl;
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-subj", "/CN=127.0.0.1", "-days", "1", "-keyout", key, "-out", cert});
        // The files are complete only when the process has ended, so this wait has to come before
        // they are opened.
        EXPECT_TRUE(openssl.waitForFinished(20000));
        EXPECT_EQ(openssl.exitCode(), 0);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QFile keyFile(key), certFile(cert);
        EXPECT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        config.setLocalCertificate(QSslCertificate(certFile.readAll()));
        // The server does not ask the client for a certificate.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        mServer.setSslConfiguration(config);
        QObject::connect(&mServer, &QTcpServer::pendingConnectionAvailable,
                         [this]
                         {
                             // One signal may stand for several waiting connections, so the queue
                             // is emptied each time.
                             while (QTcpSocket* socket = mServer.nextPendingConnection())
                             {
                                 ++connections;
                                 QObject::connect(socket, &QIODevice::readyRead,
                                                  [this, socket] { Read(socket); });
                             }
                         });
        // No port is given, so the system picks a free one. URL reads it back and is useful only
        // after this call.
        EXPECT_TRUE(mServer.listen(QHostAddress::LocalHost));
    }

    NString URL(const char* scheme) const
    {
        return NString(
            QString("%1://127.0.0.1:%2/device").arg(scheme).arg(mServer.serverPort()).toUtf8().constData());
    }

    int connections = 0;
    QByteArray received;

private:
    // Runs whenever bytes arrive, and a request may come in several pieces. The pieces are joined
    // in received until the whole request is there, and only then is it answered. Since received
    // is never cleared, one server serves one request.
    void Read(QTcpSocket* socket)
    {
        received += socket->readAll();
        const qsizetype head = received.indexOf("\r\n\r\n");
        if (head < 0 || mStatus == 0)
            return;
        // Header names may come in any case, so the search uses a lowered copy, whose positions
        // are the same. The 15 skipped characters are "content-length:" itself.
        const qsizetype lengthAt = received.toLower().indexOf("content-length:");
        const qsizetype length =
            received.mid(lengthAt + 15, received.indexOf("\r\n", lengthAt) - lengthAt - 15)
                .trimmed()
                .toLongLong();
        // The 4 is the blank line's "\r\n\r\n". With head at 200 and a length of 1000, the request
        // is complete at 1204 bytes.
        if (received.size() < head + 4 + length)
            return;
        socket->write(
            QString("HTTP/1.1 %1 X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n").arg(mStatus).toUtf8());
        // Bytes still waiting are written before the socket closes, so the answer is not cut off.
        socket->disconnectFromHost();
    }

    int mStatus;
    QSslServer mServer;
};

class SheetDeviceReportTest : public DeviceSheetTest
{
protected:
    SheetDeviceReportTest()
    {
        // The test's own certificate is trusted by the test only.
        QObject::connect(GetNetworkManager(), &QNetworkAccessManager::sslErrors, &context,
                         [](QNetworkReply* reply, const QList<QSslError>&) { reply->ignoreSslErrors(); });
    }

    // Receiver of the sslErrors connection, which ends when this object is destroyed. Errors are
    // thus not ignored beyond the fixture's life.
    QObject context;
    TempFolder folder;
};
} // namespace

TEST_F(SheetDeviceReportTest, BuildsTheFormFields)
{
    // The name has 60 characters, which base64 turns into 80, more than one line holds. The id 161
    // is A1 in hexadecimal.
    auto device = MakeDevice(0, kDeviceClassDisk, 161,
                             "123456789012345678901234567890123456789012345678901234567890", "/media/unit");
    device->report = NData(3, "abc");
    const NDictionary fields = CSheetDeviceReport::BuildReport(device.get());
    EXPECT_EQ(Text(fields.GetString("DeviceID")), "00000000000000A1");
    EXPECT_EQ(Text(fields.GetString("DeviceType")), "0");
    EXPECT_EQ(Text(fields.GetString("DeviceInfoPath")), "/media/unit");
    // A device without the USB properties gives zeros and not an empty field.
    EXPECT_EQ(Text(fields.GetString("DeviceInfoUSB")), "0000/0000");
    EXPECT_EQ(Text(fields.GetString("DeviceDiagnostic")), "YWJj");
    const std::string name = Text(fields.GetString("DeviceName"));
    // The 80 characters are broken after 72 by one newline, giving 81, and no newline follows the
    // last line.
    ASSERT_EQ(name.size(), 81u);
    EXPECT_EQ(name[72], '\n');
    EXPECT_NE(name.back(), '\n');

    auto usb = MakeDevice(kDiskType, kDeviceClassUSB, 1, "Unit");
    usb->SetProperty(kDeviceUSBVendorIDKey, int32_t(0x91E));
    usb->SetProperty(kDeviceUSBProductIDKey, int32_t(3));
    const NDictionary usbFields = CSheetDeviceReport::BuildReport(usb.get());
    EXPECT_EQ(Text(usbFields.GetString("DeviceInfoUSB")), "091E/0003");
    // The upper eight digits carry the device type and the lower eight the id. The device above
    // had type 0, so its upper half was zero.
    EXPECT_EQ(Text(usbFields.GetString("DeviceID")), "0000753100000001");
    EXPECT_EQ(Text(usbFields.GetString("DeviceDescription")), "Q2FyZCBSZWFkZXI=");
}

// The report goes only over https and says whether it arrived.
TEST_F(SheetDeviceReportTest, UploadResultsFollowTheOutcome)
{
    struct Case
    {
        const char* scheme;
        int status;
        bool connects;
        std::string message;
    };
    // The plain http case has a server that would answer 200, so its failure message must come
    // from the refusal to send and not from the answer.
    const Case cases[] = {
        {"https", 200, true, "The device report was sent. Thank you. / "},
        {"https", 500, true, "The device report could not be sent. / "},
        {"http", 200, false, "The device report could not be sent. / "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.scheme) + " " + std::to_string(c.status));
        test.messages.clear();
        ReportServer server(folder, c.status);
        auto device = MakeDevice(kDiskType, kDeviceClassDisk, 161, "Reader");
        CSheetDeviceReport sheet;
        sheet.SetReportURL(server.URL(c.scheme));
        sheet.BeginForDevice(device.get());
        sheet.GetButtonBox()->button(QDialogButtonBox::Ok)->click();
        // The sheet closes itself when the reply has finished. Waiting here also runs the server,
        // which could not answer otherwise.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isVisible(); }, 20000));
        EXPECT_EQ(server.connections > 0, c.connects);
        EXPECT_EQ(test.messages, std::vector<std::string>{c.message});
        if (c.connects)
        {
            // One part per field, in key order.
            const QByteArray& body = server.received;
            EXPECT_TRUE(body.startsWith("POST /device"));
            const qsizetype description = body.indexOf("name=\"DeviceDescription\"");
            const qsizetype id = body.indexOf("name=\"DeviceID\"");
            const qsizetype type = body.indexOf("name=\"DeviceType\"");
            EXPECT_TRUE(description > 0 && description < id && id < type);
            EXPECT_TRUE(body.contains("00007531000000A1"));
        }
    }
}

TEST_F(SheetDeviceReportTest, CancelAbortsTheUploadAndSaysNothing)
{
    // Status 0 makes the server read without answering, so the upload is still open when Cancel is
    // clicked.
    ReportServer server(folder, 0);
    auto device = MakeDevice(kDiskType, kDeviceClassDisk);
    CSheetDeviceReport sheet;
    sheet.SetReportURL(server.URL("https"));
    sheet.BeginForDevice(device.get());
    sheet.GetButtonBox()->button(QDialogButtonBox::Ok)->click();
    ASSERT_NE(sheet.GetReply(), nullptr);
    EXPECT_TRUE(sheet.isVisible());
    // Waiting until a field has arrived makes sure that a running upload is aborted, not one that
    // has yet to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received.contains("DeviceType"); }, 20000));
    // The QPointer turns null when the reply is deleted. The sheet drops its own pointer at once,
    // but the deletion may need the event loop, hence the wait below.
    QPointer<QNetworkReply> reply = sheet.GetReply();
    sheet.GetButtonBox()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.GetReply(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply.isNull(); }));
    EXPECT_TRUE(reply.isNull());
    EXPECT_TRUE(test.messages.empty());
}
