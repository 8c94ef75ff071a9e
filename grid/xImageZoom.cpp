#include "grid/xImageZoom.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <exception>

#include "kit/xdlg.h"
#include "kit/xdlg_service.h"

TxImageZoom::TxImageZoom(QWidget* parent) : QWidget(parent) {
    setMinimumSize(64, 64);
    setCursor(Qt::SizeAllCursor);
}

void TxImageZoom::SetPicture(const TDecodedPicture& picture) {
    image_ = picture.Image;
    kind_ = picture.Kind;
    encoded_ = picture.Encoded;
    backgroundText_ = kind_ == gtNone    ? QStringLiteral("(empty)")
                      : kind_ == gtError ? QStringLiteral("(corrupted)")
                                         : QString();
    offset_ = {};
    recompute();
}

QByteArray TxImageZoom::EncodedBytes() const {
    if (!encoded_.isEmpty()) return encoded_;
    if (image_.isNull()) return {};
    return EncodePicture(image_, kind_ >= gtBMP ? kind_ : (SaveInJPG ? gtJPG : gtBMP));
}

QString TxImageZoom::PictureInfo() const {
    if (kind_ == gtNone) return QStringLiteral("(empty)");
    if (kind_ == gtError) return QStringLiteral("(corrupted)");
    return GraphicTypeName(kind_) + QStringLiteral(": ") +
           QStringLiteral("%1 x %2; %3: %4%")
               .arg(image_.width())
               .arg(image_.height())
               .arg(QStringLiteral("Zoom"))
               .arg(qRound(effectiveZoom_));
}

void TxImageZoom::SetZoom(int percent) {
    if (percent <= 0) return;
    zoom_ = percent;
    recompute();
}

void TxImageZoom::SetAutoFit(bool on) {
    EnlargeToFit = ReduceToFit = on;
    recompute();
}

void TxImageZoom::Fit() {
    if (image_.isNull()) return;
    offset_ = {};
    SetZoom(std::min(width() * 100 / image_.width(), height() * 100 / image_.height()));
}

void TxImageZoom::ZoomIn(int percent, bool center) {
    SetZoom(int(std::ceil((100 + percent) * effectiveZoom_ / 100)));
    if (center) MoveToCenter();
}

void TxImageZoom::ZoomOut(int percent, bool center) {
    SetZoom(int(std::floor((100 - percent) * effectiveZoom_ / 100)));
    if (center) MoveToCenter();
}

void TxImageZoom::MoveToCenter() {
    QRect source, target;
    geometry(source, target);
    offset_ = QPoint(std::max(0, (image_.width() - source.width()) / 2),
                     std::max(0, (image_.height() - source.height()) / 2));
    update();
}

void TxImageZoom::recompute() {
    effectiveZoom_ = LockOriginalZoom ? 100 : zoom_;
    if (!LockOriginalZoom && !image_.isNull()) {
        const double w = image_.width() * effectiveZoom_ / 100;
        const double h = image_.height() * effectiveZoom_ / 100;
        const bool larger = w > width() || h > height();
        const bool smaller = w < width() && h < height();
        if (w > 1 && h > 1 && ((ReduceToFit && larger) || (EnlargeToFit && smaller)))
            effectiveZoom_ =
                std::min(width() * 100.0 / image_.width(), height() * 100.0 / image_.height());
    }
    clampOffset();
    update();
    emit ZoomChanged();
}

void TxImageZoom::geometry(QRect& source, QRect& target) const {
    const int w = qRound(image_.width() * effectiveZoom_ / 100);
    const int h = qRound(image_.height() * effectiveZoom_ / 100);
    // An axis larger than the view shows the part the offset says; one
    // that fits is centred.
    int sx = 0, sw = image_.width(), tx = (width() - w) / 2, tw = w;
    int sy = 0, sh = image_.height(), ty = (height() - h) / 2, th = h;
    if (w > width()) {
        sw = qRound(width() * 100 / effectiveZoom_);
        sx = offset_.x();
        tx = 0;
        tw = width();
    }
    if (h > height()) {
        sh = qRound(height() * 100 / effectiveZoom_);
        sy = offset_.y();
        ty = 0;
        th = height();
    }
    source = QRect(sx, sy, sw, sh);
    target = QRect(tx, ty, tw, th);
}

void TxImageZoom::clampOffset() {
    QRect source, target;
    geometry(source, target);
    offset_.setX(std::clamp(offset_.x(), 0, std::max(0, image_.width() - source.width())));
    offset_.setY(std::clamp(offset_.y(), 0, std::max(0, image_.height() - source.height())));
}

void TxImageZoom::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!image_.isNull()) {
        QRect source, target;
        geometry(source, target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_, source);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!backgroundText_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, backgroundText_);
    }
}

void TxImageZoom::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    recompute();
}

void TxImageZoom::wheelEvent(QWheelEvent* event) {
    if (image_.isNull()) return;
    // Down zooms in, up zooms out, by 5%.
    if (event->angleDelta().y() < 0)
        ZoomIn(5, false);
    else if (event->angleDelta().y() > 0)
        ZoomOut(5, false);
    event->accept();
}

void TxImageZoom::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragStart_ = event->position().toPoint();
        dragOffset_ = offset_;
    }
    QWidget::mousePressEvent(event);
}

void TxImageZoom::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || effectiveZoom_ <= 0) return;
    const QPoint moved = dragStart_ - event->position().toPoint();
    offset_ = dragOffset_ + QPoint(qRound(moved.x() * 100 / effectiveZoom_),
                                   qRound(moved.y() * 100 / effectiveZoom_));
    clampOffset();
    update();
}

void TxImageZoom::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TxImageZoom::changedByUser() {
    backgroundText_ = kind_ == gtNone ? QStringLiteral("(empty)") : QString();
    offset_ = {};
    recompute();
    emit PictureChanged();
}

bool TxImageZoom::CopyImageToClipboard() {
    if (!HasPicture()) return false;
    QApplication::clipboard()->setImage(image_);
    return true;
}

bool TxImageZoom::CutImageToClipboard() {
    if (ReadOnly || !CopyImageToClipboard()) return false;
    image_ = {};
    kind_ = gtNone;
    encoded_.clear();
    changedByUser();
    return true;
}

bool TxImageZoom::PasteImageFromClipboard() {
    if (ReadOnly) return false;
    const QImage pasted = QApplication::clipboard()->image();
    if (pasted.isNull()) return false;
    image_ = pasted;
    // The kind stays; a field without picture takes the default kind.
    if (kind_ < gtBMP) kind_ = SaveInJPG ? gtJPG : gtBMP;
    encoded_.clear();
    changedByUser();
    return true;
}

bool TxImageZoom::LoadFromFile(const QString& fileName) {
    if (ReadOnly) return false;
    QString path = fileName;
    if (path.isEmpty()) {
        kit::FileRequest request;
        request.mode = kit::FileRequest::Mode::Open;
        request.fileName = fileName_;
        request.filter = QStringLiteral(
            "Graphics formats (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png|Bitmaps "
            "(*.bmp)|*.bmp|"
            "Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG files (*.png)|*.png");
        const std::optional<QString> chosen = kit::dialogService().chooseFile(request);
        if (!chosen) return false;
        path = *chosen;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorReport(QStringLiteral("Cannot load file \"%1\".").arg(path.toHtmlEscaped()),
                        file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    const TDecodedPicture picture = DecodePicture(bytes);
    if (picture.Kind < gtBMP || picture.Image.isNull()) {
        ShowErrorReport(QStringLiteral("Cannot load file \"%1\".").arg(path.toHtmlEscaped()),
                        QStringLiteral("Bad picture format."));
        return false;
    }
    image_ = picture.Image;
    kind_ = picture.Kind;
    encoded_ = picture.Encoded;  // the file's own bytes
    fileName_ = path;
    changedByUser();
    return true;
}

bool TxImageZoom::SaveAsFile(const QString& fileName) {
    if (!HasPicture()) return false;
    QString path = fileName;
    if (path.isEmpty()) {
        kit::FileRequest request;
        request.mode = kit::FileRequest::Mode::Save;
        request.fileName = fileName_;
        request.filter = QStringLiteral(
            "Bitmaps (*.bmp)|*.bmp|Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG files (*.png)|*.png");
        request.filterIndex = kind_ == gtJPG ? 2 : kind_ == gtPNG ? 3 : 1;
        request.defaultSuffix = GraphicTypeExtension(kind_).mid(1);
        const std::optional<QString> chosen = kit::dialogService().chooseFile(request);
        if (!chosen) return false;
        path = *chosen;
    }
    // A name without extension takes the picture's.
    if (QFileInfo(path).suffix().isEmpty()) path += GraphicTypeExtension(kind_);
    const TxGraphicType target = GraphicTypeOfFile(path);
    try {
        // The picture's own bytes when the file is of its kind; else the
        // picture written in the file's kind.
        const QByteArray bytes =
            target == kind_ && !encoded_.isEmpty() ? encoded_ : EncodePicture(image_, target);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            ShowErrorReport(QStringLiteral("Cannot save file \"%1\".").arg(path.toHtmlEscaped()),
                            file.errorString());
            return false;
        }
    } catch (const std::exception& error) {
        ShowErrorReport(QStringLiteral("Cannot save file \"%1\".").arg(path.toHtmlEscaped()),
                        error);
        return false;
    }
    fileName_ = path;
    return true;
}

bool TxImageZoom::ResizePic(int ratio) {
    if (ReadOnly || !HasPicture()) return false;
    if (ratio == 0) {
        int asked = 50;
        if (!InputInteger(QStringLiteral("Input"),
                          QStringLiteral("Requested size in percentage (1% - 500%):"), asked))
            return false;
        ratio = asked;
    }
    if (ratio < 1 || ratio > 500) return false;
    const int width = image_.width() * ratio / 100, height = image_.height() * ratio / 100;
    if (width < 1 || height < 1) return false;
    image_ = image_.convertToFormat(QImage::Format_RGB32)
                 .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    encoded_.clear();
    changedByUser();
    return true;
}

void TxImageZoom::ChooseJpeg(bool on) {
    SaveInJPG = on;
    if (!StoreInChosenKind || ReadOnly || !HasPicture()) return;
    const TxGraphicType chosen = on ? gtJPG : gtBMP;
    if (kind_ == chosen) return;
    kind_ = chosen;
    encoded_.clear();
    changedByUser();
}

bool TxImageZoom::ShowEditorWindow() {
    if (ShowEditor == ieNone || !HasPicture()) return false;
    const bool editable = ShowEditor == ieEditModal && !ReadOnly;
    if (ShowEditor == ieShowNoModal) {
        auto* form = new TxImageEditForm(image_, false, window());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return true;
    }
    TxImageEditForm form(image_, editable, window());
    const int result = runEditorWindow ? runEditorWindow(form) : form.exec();
    if (!editable || result != QDialog::Accepted) return false;
    // The kind stays: the edited picture is stored as the one it replaces.
    image_ = form.Result();
    encoded_.clear();
    changedByUser();
    return true;
}

QMenu* TxImageZoom::PopupMenu() {
    if (!menu_) menu_ = new QMenu(this);
    menu_->clear();
    const bool changeable = !ReadOnly;
    const bool has = HasPicture();
    menu_->addAction(PictureInfo())->setEnabled(false);
    menu_->addAction(QStringLiteral("Change resolution"), this, [this] { ResizePic(0); })
        ->setEnabled(changeable && has);
    QAction* editor = menu_->addAction(QStringLiteral("Edit in new window (brightness, contrast)"),
                                       this, [this] { ShowEditorWindow(); });
    editor->setEnabled(has);
    editor->setVisible(ShowEditor != ieNone);
    if (!convertMenu_) convertMenu_ = new QMenu(QStringLiteral("Convert..."), menu_);
    convertMenu_->clear();
    const auto convert = [this](TxGraphicType kind, bool all) {
        if (OnConvertPictures) OnConvertPictures(kind, all);
    };
    convertMenu_->addAction(QStringLiteral("current record to JPG"), this,
                            [convert] { convert(gtJPG, false); });
    convertMenu_->addAction(QStringLiteral("all records to JPG"), this,
                            [convert] { convert(gtJPG, true); });
    convertMenu_->addSeparator();
    convertMenu_->addAction(QStringLiteral("current record to BMP"), this,
                            [convert] { convert(gtBMP, false); });
    convertMenu_->addAction(QStringLiteral("all records to BMP"), this,
                            [convert] { convert(gtBMP, true); });
    menu_->addMenu(convertMenu_)->setVisible(ShowConvertMenu && bool(OnConvertPictures));
    menu_->addSeparator();
    QAction* fit = menu_->addAction(QStringLiteral("Zoom - to window"), this,
                                    [this] { SetAutoFit(!ReduceToFit); });
    fit->setCheckable(true);
    fit->setChecked(ReduceToFit);
    const auto zoomBy = [this](bool in) {
        in ? ZoomIn(25, true) : ZoomOut(25, true);
        EnlargeToFit = ReduceToFit = false;
        recompute();
    };
    menu_->addAction(QStringLiteral("Zoom in"), this, [zoomBy] { zoomBy(true); })->setEnabled(has);
    menu_->addAction(QStringLiteral("Zoom out"), this, [zoomBy] { zoomBy(false); })
        ->setEnabled(has);
    menu_->addSeparator();
    QAction* jpeg = menu_->addAction(QStringLiteral("Store in JPG format"), this,
                                     [this](bool on) { ChooseJpeg(on); });
    jpeg->setCheckable(true);
    jpeg->setChecked(SaveInJPG);
    menu_->addAction(QStringLiteral("Cut"), this, &TxImageZoom::CutImageToClipboard)
        ->setEnabled(changeable && has);
    menu_->addAction(QStringLiteral("Copy"), this, &TxImageZoom::CopyImageToClipboard)
        ->setEnabled(has);
    menu_->addAction(QStringLiteral("Paste"), this, &TxImageZoom::PasteImageFromClipboard)
        ->setEnabled(changeable);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Save to file..."), this, [this] { SaveAsFile(); })
        ->setEnabled(has);
    menu_->addAction(QStringLiteral("Load from file..."), this, [this] { LoadFromFile(); })
        ->setEnabled(changeable);
    return menu_;
}

void TxImageZoom::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu()->popup(event->globalPos());
}
