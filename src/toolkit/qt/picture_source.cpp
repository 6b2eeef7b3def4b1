// Build-time tool: turns PNG files into C++ arrays of the pixels a QPixmap made from them would
// hold, so that the program shows its pictures without decoding PNG or probing image formats
// at every start (which costs resident memory: the decoder and Qt's image format plugins).
//
// Usage: picture_source OUTPUT.cpp HEADER NAME=FILE.png...
// Each NAME becomes a `const vermandol::tk::Picture NAME` that HEADER declares.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp HEADER NAME=FILE.png...\n", argv[0]);
    return 2;
  }
  QString source;
  source += QStringLiteral(
                "// Generated at build time by picture_source from the PNG files named below.\n"
                "#include \"%1\"\n\n"
                "namespace vermandol {\n")
                .arg(QString::fromLocal8Bit(argv[2]));
  for (int i = 3; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    const qsizetype equals = argument.indexOf(u'=');
    if (equals <= 0) {
      std::fprintf(stderr, "picture_source: NAME=FILE expected, not %s\n", argv[i]);
      return 2;
    }
    const QString name = argument.left(equals);
    const QString file = argument.mid(equals + 1);
    QImage image(file);
    if (image.isNull()) {
      std::fprintf(stderr, "picture_source: cannot read %s\n", qPrintable(file));
      return 1;
    }
    // The formats QPixmap turns a picture into on a 24- or 32-bit screen.
    const bool alpha = image.hasAlphaChannel();
    image.convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    source += QStringLiteral("\n// %1\nstatic const std::uint32_t %2Pixels[] = {")
                  .arg(QFileInfo(file).fileName(), name);
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        source += (x % 6 == 0) ? QStringLiteral("\n   ") : QString();
        source += QStringLiteral(" 0x%1,").arg(line[x], 8, 16, QLatin1Char('0'));
      }
    }
    source += QStringLiteral("\n};\nconst tk::Picture %1{%2, %3, %4, %1Pixels};\n")
                  .arg(name)
                  .arg(image.width())
                  .arg(image.height())
                  .arg(alpha ? QStringLiteral("true") : QStringLiteral("false"));
  }
  source += QStringLiteral("\n}  // namespace vermandol\n");

  QFile output(QString::fromLocal8Bit(argv[1]));
  if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      output.write(source.toUtf8()) < 0 || !output.flush()) {
    std::fprintf(stderr, "picture_source: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
