#pragma once
#include <QPixmap>
#include <QWidget>

namespace meridia {

// The picture behind the tab panels: one small image tiled over the whole
// area. It takes the focus when the mouse passes over it, so a field being
// typed in is left and validated.
class TabBackground : public QWidget {
    Q_OBJECT
public:
    explicit TabBackground(QWidget* parent = nullptr);
    const QPixmap& tile() const { return tile_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPixmap tile_;
};

} // namespace meridia
