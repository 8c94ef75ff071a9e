#include "grid/xDBGrid_colour_combo.h"

#include <QComboBox>
#include <QPixmap>

#include "kit/colour_names.h"

namespace {

QPixmap swatch(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return pixmap;
}

}  // namespace

QComboBox* NewColourCombo(QWidget* parent, bool withNone) {
    auto* combo = new QComboBox(parent);
    if (withNone) combo->addItem(QStringLiteral("(none)"), QColor());
    for (const kit::NamedColour& named : kit::colourNameTable()) {
        if (!named.value) continue;  // "Custom..."
        const QColor colour = QColor::fromRgb(*named.value);
        combo->addItem(swatch(colour), QString::fromLatin1(named.displayName), colour);
    }
    return combo;
}

void SetComboColour(QComboBox* combo, const QColor& colour) {
    for (int i = 0; i < combo->count(); ++i) {
        const QColor item = combo->itemData(i).value<QColor>();
        if (item.isValid() == colour.isValid() &&
            (!colour.isValid() || item.rgb() == colour.rgb())) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    if (!colour.isValid()) return;
    combo->addItem(swatch(colour), kit::colourToText(colour), colour);
    combo->setCurrentIndex(combo->count() - 1);
}

QColor ComboColour(const QComboBox* combo) {
    return combo->currentData().value<QColor>();
}
