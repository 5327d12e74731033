/*
 * Builds a form from one device's data and posts it, keeping the sheet open while the upload runs.
 * accept starts the upload, and mReply marks it as running until ReportSent, reject or the
 * destructor takes the reply over. Each of them clears mReply first, so a reply is handled once.
 * Success and failure both close the sheet before their message appears.
 */
#include "CSheetDeviceReport.h"

#include "CAppShell.h"
#include "CLocationDevice.h"
#include "CNetworkManager.h"
#include "NDataEncoder.h"
#include "QtConversions.h"

#include <QDialogButtonBox>
#include <QNetworkReply>
#include <QPushButton>

#include <cstring>

namespace
{
NString Base64(const NData& data) { return NDataEncoder().Encode(data, kNDataEncodingBase64); }

NData UTF8(const NString& text)
{
    const char* utf8 = text.GetUTF8();
    return NData(NIndex(std::strlen(utf8)), utf8);
}
} // namespace

CSheetDeviceReport::CSheetDeviceReport(QWidget* parent)
    : CSheetMessage(parent), CSheetDevice(this), mURL(CAppShell::GetString("URLDeviceReport"))
{
    setWindowTitle(ToQString(CAppShell::GetString("DeviceReportTitle")));
    SetMajorText(CAppShell::GetString("DeviceReportMajor"));
    SetMinorText(CAppShell::GetString("DeviceReportMinor"));
    GetButtonBox()->addButton(QDialogButtonBox::Cancel);
}

CSheetDeviceReport::~CSheetDeviceReport() { AbortUpload(); }

void CSheetDeviceReport::AbortUpload()
{
    QNetworkReply* reply = mReply;
    mReply = nullptr;
    if (reply == nullptr)
        return;
    // abort() can emit finished at once; disconnecting first keeps a cancelled upload from coming
    // back through ReportSent.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

NDictionary CSheetDeviceReport::BuildReport(CLocationDevice* device)
{
    const NDictionary properties = device->GetProperties();
    NString id, type, usb;
    // Fixed widths pad with zeros: an ID of 0x1A2B becomes 0000000000001A2B, and vendor 0x1234
    // with product 1 becomes 1234/0001.
    id.Format("%016llX", static_cast<unsigned long long>(device->GetUniqueID()));
    type.Format("%ld", static_cast<long>(device->GetDeviceType()));
    usb.Format("%04lX/%04lX", static_cast<unsigned long>(properties.GetInt32(kDeviceUSBVendorIDKey)),
               static_cast<unsigned long>(properties.GetInt32(kDeviceUSBProductIDKey)));
    NDictionary fields;
    fields.SetValue("DeviceID", id);
    fields.SetValue("DeviceType", type);
    // Base64 keeps free text and the diagnostic data plain ASCII inside the form.
    fields.SetValue("DeviceName", Base64(UTF8(device->GetDeviceName())));
    fields.SetValue("DeviceInfoPath", properties.GetString(kDevicePathKey));
    fields.SetValue("DeviceInfoUSB", usb);
    fields.SetValue("DeviceDescription", Base64(UTF8(device->GetTypeDescription())));
    fields.SetValue("DeviceDiagnostic", Base64(device->GetReport()));
    return fields;
}

void CSheetDeviceReport::accept()
{
    // A second accept during an upload does nothing, so at most one reply is running.
    if (mDevice == nullptr || mReply != nullptr)
        return;
    // The report names the device and its paths: it travels encrypted only.
    const QUrl url(ToQString(mURL));
    if (!url.isValid() || !CNetworkManager::IsSecureURL(url))
    {
        Fail();
        return;
    }
    NString contentType;
    const NData body = CNetworkManager::PostMultipart(BuildReport(mDevice), contentType);
    QNetworkRequest request = CNetworkManager::CreateRequest(mURL, contentType, body);
    // Redirects are not followed, so the report is not passed on to an address that skipped the
    // check above; a 302 reaches ReportSent and counts as a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    mReply = GetNetworkManager()->post(request, ToQByteArray(body));
    connect(mReply, &QNetworkReply::finished, this, &CSheetDeviceReport::ReportSent);
    if (QPushButton* ok = GetButtonBox()->button(QDialogButtonBox::Ok))
        ok->setEnabled(false);
}

void CSheetDeviceReport::reject()
{
    AbortUpload();
    QDialog::reject();
}

void CSheetDeviceReport::ReportSent()
{
    QNetworkReply* reply = mReply;
    if (reply == nullptr)
        return;
    mReply = nullptr;
    // deleteLater only queues the deletion, so the reply can still be read below.
    reply->deleteLater();
    // Without an HTTP response the attribute is empty and toInt gives 0, which is a failure as
    // well.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
    {
        Fail();
        return;
    }
    QDialog::accept();
    CAppShell::ShowMessage(CAppShell::GetString("MessageDeviceReported"), NString());
}

void CSheetDeviceReport::Fail()
{
    QDialog::reject();
    CAppShell::ShowMessage(CAppShell::GetString("MessageDeviceReportFailed"), NString());
}
