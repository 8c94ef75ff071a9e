#include "grid/xImageEditForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "grid/xImageZoom.h"
#include "kit/xdlg.h"

namespace {

// The window's bounds, kept for the rest of the program's run.
QRect& rememberedBounds() {
    static QRect bounds;
    return bounds;
}

// What one slider value does to each of the 256 channel values.
std::array<uint8_t, 256> channelTable(double factor, int slider) {
    std::array<uint8_t, 256> table{};
    for (int old = 0; old < 256; ++old) {
        const long value = std::lround(factor * (slider + old - 127) + 127);
        table[static_cast<size_t>(old)] = static_cast<uint8_t>(std::clamp<long>(value, 0, 255));
    }
    return table;
}

QSlider* slider(QWidget* parent, int low, int high) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(low, high);
    s->setValue(0);
    return s;
}

}  // namespace

QToolButton* NewPictureToolButton(QWidget* parent, const QString& text, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QImage AdjustPicture(const QImage& source, int contrast, int red, int green, int blue) {
    QImage out = source.convertToFormat(QImage::Format_RGB888);
    const double factor = std::exp(contrast / 50.0);
    const std::array<uint8_t, 256> r = channelTable(factor, red), g = channelTable(factor, green),
                                   b = channelTable(factor, blue);
    for (int y = 0; y < out.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            uchar* pixel = line + 3 * x;
            pixel[0] = r[pixel[0]];
            pixel[1] = g[pixel[1]];
            pixel[2] = b[pixel[2]];
        }
    }
    return out;
}

TxImageEditForm::TxImageEditForm(const QImage& picture, bool editable, QWidget* parent)
    : QDialog(parent), original_(picture.convertToFormat(QImage::Format_RGB888)) {
    setWindowTitle(QStringLiteral("Picture editing"));
    setObjectName(QStringLiteral("xImageEditForm"));
    setMinimumSize(632, 320);

    Img = new TxImageZoom(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->ReadOnly = true;
    Img->ShowEditor = ieNone;
    const auto tool = [this](const QString& text, const QString& hint) {
        return NewPictureToolButton(this, text, hint);
    };
    btZoomIn = tool(QStringLiteral("+"), QStringLiteral("Zoom in"));
    btZoomOut = tool(QStringLiteral("-"), QStringLiteral("Zoom out"));
    btFit = tool(QStringLiteral("Fit"), QStringLiteral("Fit to window"));
    lbRestore = new QLabel(QStringLiteral("<a href=\"restore\">Restore original</a>"), this);

    Pages = new QTabWidget(this);
    auto* light = new QWidget(Pages);
    auto* lightForm = new QFormLayout(light);
    tbBrightness = slider(light, -220, 220);
    tbContrast = slider(light, -100, 100);
    lightForm->addRow(QStringLiteral("Brightness:"), tbBrightness);
    lightForm->addRow(QStringLiteral("Contrast:"), tbContrast);
    auto* colour = new QWidget(Pages);
    auto* colourForm = new QFormLayout(colour);
    tbR = slider(colour, -255, 255);
    tbG = slider(colour, -255, 255);
    tbB = slider(colour, -255, 255);
    colourForm->addRow(QStringLiteral("R:"), tbR);
    colourForm->addRow(QStringLiteral("G:"), tbG);
    colourForm->addRow(QStringLiteral("B:"), tbB);
    Pages->addTab(light, QStringLiteral("Brightness, contrast"));
    Pages->addTab(colour, QStringLiteral("Color balance (RGB)"));

    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btClose = new QPushButton(QStringLiteral("Close"), this);
    btOk->setVisible(editable);
    btCancel->setVisible(editable);
    btClose->setVisible(!editable);

    auto* tools = new QHBoxLayout;
    for (QToolButton* button : {btZoomIn, btZoomOut, btFit}) tools->addWidget(button);
    tools->addWidget(lbRestore);
    tools->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(Pages);
    side->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {btOk, btCancel, btClose}) buttons->addWidget(button);
    side->addLayout(buttons);
    auto* left = new QVBoxLayout;
    left->addLayout(tools);
    left->addWidget(Img, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(side, 2);

    connect(btZoomIn, &QToolButton::clicked, Img, [this] { Img->ZoomIn(25, true); });
    connect(btZoomOut, &QToolButton::clicked, Img, [this] { Img->ZoomOut(25, true); });
    connect(btFit, &QToolButton::clicked, Img, [this] { Img->Fit(); });
    connect(lbRestore, &QLabel::linkActivated, this, [this] { Restore(); });
    // Brightness moves the three colour sliders together.
    connect(tbBrightness, &QSlider::valueChanged, this, [this](int value) {
        for (QSlider* s : {tbR, tbG, tbB}) s->setValue(value);
        apply();
    });
    for (QSlider* s : {tbContrast, tbR, tbG, tbB}) connect(s, &QSlider::valueChanged, this, [this] { apply(); });
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    if (rememberedBounds().isValid())
        setGeometry(rememberedBounds());
    else
        resize(760, 420);
    Img->SetPicture({gtBMP, original_, {}});
}

void TxImageEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!fitted_) {
        fitted_ = true;
        Img->Fit();
    }
}

TxImageEditForm::~TxImageEditForm() {
    rememberedBounds() = geometry();
}

QImage TxImageEditForm::Result() const {
    return Img->Picture();
}

void TxImageEditForm::Restore() {
    restoring_ = true;
    for (QSlider* s : {tbBrightness, tbContrast, tbR, tbG, tbB}) s->setValue(0);
    restoring_ = false;
    Img->SetPicture({gtBMP, original_, {}});
    Img->SetZoom(100);
}

void TxImageEditForm::apply() {
    if (restoring_) return;
    try {
        Img->SetPicture({gtBMP, AdjustPicture(original_, tbContrast->value(), tbR->value(),
                                              tbG->value(), tbB->value()),
                         {}});
    } catch (const std::exception& error) {
        MsgError(QStringLiteral("Bad picture format. ") + QString::fromUtf8(error.what()));
        Restore();
    }
}
