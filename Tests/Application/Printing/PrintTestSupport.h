// Printing in the tests: a screen-resolution printer writing a PDF file of
// the test's own, its pages turned into images by poppler's pdftoppm at the
// printer's resolution (one image pixel per device unit), and the page
// count read by pdfinfo.
#pragma once

#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline bool HasPopplerTools()
{
    return RunProgram({"pdftoppm", "-v"}).started && RunProgram({"pdfinfo", "-v"}).started;
}

// A PDF printer on A4 without margins, so that the page rectangle starts at
// the paper's corner.
inline std::unique_ptr<QPrinter> MakePDFPrinter(const std::string& path,
                                                QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(orientation);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

inline int CountPDFPages(const std::string& path)
{
    const ProgramRun run = RunProgram({"pdfinfo", path});
    const size_t at = run.output.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(run.output.substr(at + 6));
}

// The pages as images at the resolution, in page order; the PNG files stay
// in the folder.
inline std::vector<QImage> RenderPDFPages(const TempFolder& folder, const std::string& path, int resolution)
{
    std::vector<QImage> pages;
    const std::string prefix = folder / "page";
    if (!RunProgram({"pdftoppm", "-r", std::to_string(resolution), "-png", path, prefix}).Succeeded())
        return pages;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().filename().string().rfind("page", 0) == 0 && entry.path().extension() == ".png")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        pages.push_back(QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// Whether the colour is within the tolerance of the pixel, per channel.
inline bool IsNear(QRgb pixel, int red, int green, int blue, int tolerance = 6)
{
    return std::abs(qRed(pixel) - red) <= tolerance && std::abs(qGreen(pixel) - green) <= tolerance &&
           std::abs(qBlue(pixel) - blue) <= tolerance;
}
