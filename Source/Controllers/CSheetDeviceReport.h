// The sheet that sends a report about a GPS device to the report service.
// It says what it sends; the report goes only to an https address, its body
// is never logged, and Cancel aborts an upload that is running.
#pragma once

#include "CSheetDevice.h"
#include "CSheetMessage.h"
#include "NDictionary.h"

#include <QNetworkReply>
#include <QPointer>

class CSheetDeviceReport : public CSheetMessage, public CSheetDevice
{
    Q_OBJECT

public:
    explicit CSheetDeviceReport(QWidget* parent = nullptr);
    ~CSheetDeviceReport() override;

    // The form fields of the device's report.
    static NDictionary BuildReport(CLocationDevice* device);

    // The address the report goes to (the string table's by default).
    void SetReportURL(const NString& url) { mURL = url; }
    NString GetReportURL() const { return mURL; }

    QNetworkReply* GetReply() const { return mReply; }

public slots:
    // Posts the report; the sheet stays open until the upload finishes.
    void accept() override;
    // Aborts a running upload and closes.
    void reject() override;
    // Closes the sheet and reports whether the upload succeeded.
    void ReportSent();

private:
    void AbortUpload();
    void Fail();

    NString mURL;
    QPointer<QNetworkReply> mReply;
};
