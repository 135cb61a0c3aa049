// Renders the program icons, and the icon of the melody file types, from
// their SVG pictures into PNG files of every size the desktop asks for:
//
//   make_icons SVG_FOLDER OUTPUT_FOLDER
//
// NAME.svg is drawn at every size; where NAME_small.svg exists, it is drawn
// instead at 16 pixels, a simpler picture that keeps to the pixel
// grid. The PNG files in resources/icons/ are this program's output; run it
// again after changing a picture.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons SVG_FOLDER OUTPUT_FOLDER\n");
    return 2;
  }
  const QString in = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[2]);
  const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
  constexpr int kLargestSmall = 16;
  for (const char* program : {"pikola", "rinka", "tonbo-melody"}) {
    QSvgRenderer large(in + "/" + program + ".svg");
    QSvgRenderer small(in + "/" + program + "_small.svg");
    if (!large.isValid()) {
      std::fprintf(stderr, "make_icons: %s.svg does not load\n", program);
      return 1;
    }
    for (int size : sizes) {
      QSvgRenderer& renderer = size <= kLargestSmall && small.isValid() ? small : large;
      QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      renderer.render(&painter);
      painter.end();
      const QString path = QString("%1/%2_%3.png").arg(out, program).arg(size);
      if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
        return 1;
      }
    }
  }
  return 0;
}
