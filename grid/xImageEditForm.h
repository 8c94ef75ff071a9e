// The picture editor window ("Picture editing"): a copy of a picture made
// lighter or darker, its contrast and its colour balance changed with
// sliders, shown in a view of its own. With editing on, "Ok" hands the
// edited picture back; otherwise the window only shows it ("Close").
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TxImageZoom;

// How a view opens its editor window: modal to look at it, without
// waiting, modal to edit it, or not at all.
enum TxImageEditorMode { ieShowModal, ieShowNoModal, ieEditModal, ieNone };

// A flat tool button of the picture windows, with its text and hint.
QToolButton* NewPictureToolButton(QWidget* parent, const QString& text, const QString& hint);

// `source` (as 24-bit colour) with each colour channel of every pixel moved:
// new = round(e^(contrast / 50) * (channel's slider + old - 127) + 127),
// kept within 0 to 255. Sliders of 0 leave every pixel as it was; a
// contrast of 50 multiplies each channel's distance from 127 by e.
QImage AdjustPicture(const QImage& source, int contrast, int red, int green, int blue);

class TxImageEditForm : public QDialog {
    Q_OBJECT
public:
    TxImageEditForm(const QImage& picture, bool editable, QWidget* parent = nullptr);
    ~TxImageEditForm() override;

    TxImageZoom* Img = nullptr;
    QTabWidget* Pages = nullptr;
    QSlider* tbBrightness = nullptr;
    QSlider* tbContrast = nullptr;
    QSlider* tbR = nullptr;
    QSlider* tbG = nullptr;
    QSlider* tbB = nullptr;
    QToolButton* btZoomIn = nullptr;
    QToolButton* btZoomOut = nullptr;
    QToolButton* btFit = nullptr;
    QLabel* lbRestore = nullptr;  // the "Restore original" link
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btClose = nullptr;

    // The picture as the sliders make it.
    QImage Result() const;
    // Back to the copy: every slider at 0, zoom 100.
    void Restore();

protected:
    // Fitted once the window has its size.
    void showEvent(QShowEvent* event) override;

private:
    void apply();
    QImage original_;
    bool restoring_ = false;
    bool fitted_ = false;
};
