// TxImageZoom: a zoomable view of one picture, dragged with the mouse,
// zoomed with the wheel, fitted to the view, with its own context menu,
// clipboard and file operations. It keeps the picture's kind and the file
// bytes it came from, so a picture nobody changed is saved and stored byte
// for byte.
//
// What callers rely on:
// - The effective zoom is Zoom, or what fits the view with ReduceToFit
//   (larger pictures) or EnlargeToFit (smaller ones); 100 with
//   LockOriginalZoom.
// - Every change the user makes (cut, paste, load) emits PictureChanged
//   after the picture, kind and bytes are set; ReadOnly refuses them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

#include "grid/xDBGrid_picture_data.h"
#include "grid/xImageEditForm.h"

class QMenu;

class TxImageZoom : public QWidget {
    Q_OBJECT
public:
    explicit TxImageZoom(QWidget* parent = nullptr);

    // ---- The picture ----
    // Shows decoded field bytes (gtNone: "(empty)", gtError: "(corrupted)").
    void SetPicture(const TDecodedPicture& picture);
    const QImage& Picture() const { return image_; }
    TxGraphicType Kind() const { return kind_; }
    // The file bytes of the picture: as loaded while unchanged, else the
    // picture written in its kind.
    QByteArray EncodedBytes() const;
    bool HasPicture() const { return kind_ >= gtBMP && !image_.isNull(); }
    // "(empty)", "(corrupted)", or the kind, ": " and "%d x %d; Zoom: %d%".
    QString PictureInfo() const;

    // ---- Zoom ----
    int Zoom() const { return zoom_; }
    void SetZoom(int percent);
    double EffectiveZoom() const { return effectiveZoom_; }
    bool LockOriginalZoom = false;
    bool EnlargeToFit = false;
    bool ReduceToFit = false;
    void SetAutoFit(bool on);
    void Fit();
    void ZoomIn(int percent, bool center);
    void ZoomOut(int percent, bool center);
    void MoveToCenter();
    QPoint ZoomOffset() const { return offset_; }

    // ---- Changes ----
    bool ReadOnly = false;
    bool SaveInJPG = false;
    bool CopyImageToClipboard();
    bool CutImageToClipboard();
    bool PasteImageFromClipboard();
    // An empty name asks with the file dialog.
    bool LoadFromFile(const QString& fileName = QString());
    bool SaveAsFile(const QString& fileName = QString());
    QString FileName() const { return fileName_; }
    // Resamples the picture, smoothed, to `ratio` percent of its size; 0
    // asks for the percentage (1 to 500, 50 proposed).
    bool ResizePic(int ratio);

    // ---- The editor window ----
    TxImageEditorMode ShowEditor = ieShowModal;
    // Opens the editor window on a copy of the picture; with ieEditModal on
    // a changeable view, "Ok" puts the edited picture in its place.
    bool ShowEditorWindow();
    // Runs the modal editor window instead of its own loop, for tests;
    // returns its result.
    std::function<int(TxImageEditForm&)> runEditorWindow;
    // "Store in JPG format" changes the picture's kind too (JPEG when on,
    // bitmap when off), so that the field it is bound to stores it again.
    bool StoreInChosenKind = false;
    // What "Store in JPG format" does.
    void ChooseJpeg(bool on);

    // "Convert..." (shown with ShowConvertMenu when a handler is set): the
    // stored pictures of the current record or of all records as JPEG or
    // bitmap.
    bool ShowConvertMenu = false;
    std::function<void(TxGraphicType kind, bool allRecords)> OnConvertPictures;

    // The context menu, filled for the present state.
    QMenu* PopupMenu();

signals:
    void PictureChanged();
    void ZoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void recompute();
    void clampOffset();
    // The part of the picture shown and where it is drawn.
    void geometry(QRect& source, QRect& target) const;
    void changedByUser();

    QImage image_;
    TxGraphicType kind_ = gtNone;
    QByteArray encoded_;  // the bytes the picture came from; empty once changed
    QString backgroundText_ = QStringLiteral("(empty)");
    QString fileName_;
    int zoom_ = 100;
    double effectiveZoom_ = 100;
    QPoint offset_;
    bool dragging_ = false;
    QPoint dragStart_, dragOffset_;
    QMenu* menu_ = nullptr;
    QMenu* convertMenu_ = nullptr;
};
