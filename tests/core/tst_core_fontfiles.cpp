#include "core/platform/linux/fontfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <string_view>
#include <utility>

using namespace hv;

namespace {

// FreeType's own opener, which maps the file: what the program's opener must match.
FT_Error openMapped(FT_Library lib, const char *path, FT_Long index, FT_Face *face)
{
    FT_Open_Args args{};
    args.flags = FT_OPEN_PATHNAME;
    args.pathname = const_cast<char *>(path);
    return FT_Open_Face(lib, &args, index, face);
}

bool mapped(const QByteArray &path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(path);
}

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// What a glyph looks like on the screen: hinted by the autohinter as Qt does, then rendered.
QByteArray rendered(FT_Face face, char32_t c)
{
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT) != 0)
        return "no glyph";
    const FT_GlyphSlot g = face->glyph;
    QByteArray out = QByteArray::number(int(g->advance.x)) + ' ' + QByteArray::number(g->bitmap_left) + ' ' +
                     QByteArray::number(g->bitmap_top) + ' ' + QByteArray::number(g->bitmap.width) + ':';
    // Row by row, as many bytes as a row holds (uming's small sizes are 1-bit bitmaps).
    const int rowBytes = qAbs(g->bitmap.pitch);
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
        out += QByteArray(reinterpret_cast<const char *>(g->bitmap.buffer + qptrdiff(row) * g->bitmap.pitch), rowBytes);
    return out;
}

// Closes a face whatever the test's outcome, so that no row sees the last one's mapping.
struct FaceHolder {
    FT_Face face = nullptr;
    ~FaceHolder()
    {
        if (face)
            FT_Done_Face(face);
    }
    void done() { FT_Done_Face(std::exchange(face, nullptr)); }
};

const QByteArray Uming("/usr/share/fonts/truetype/arphic/uming.ttc");
const QByteArray MicroHei("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");

} // namespace

// Font files are read, not mapped: the faces must be the same as FreeType's own, to the pixel,
// with nothing of the file in the address space, and every file closed again.
class FontFilesTest : public QObject {
    Q_OBJECT
    FT_Library m_lib = nullptr;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QCOMPARE(FT_Init_FreeType(&m_lib), 0); }
    void cleanupTestCase() { FT_Done_FreeType(m_lib); }

    void sameFaceAsFreeTypesOwn_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("index");
        // The faces behind "宋体" and "微软雅黑"; both files hold more than one face.
        QTest::newRow("AR PL UMing, first face") << Uming << 0;
        QTest::newRow("AR PL UMing, second face") << Uming << 1;
        QTest::newRow("WenQuanYi Micro Hei") << MicroHei << 0;
    }
    void sameFaceAsFreeTypesOwn()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, index);
        if (!QFile::exists(QString::fromUtf8(path)))
            QSKIP("font not installed (scripts/common.sh installs it)");
        const int filesBefore = openFiles();
        FaceHolder readFace, ownFace;
        FT_Face &read = readFace.face, &own = ownFace.face;
        QCOMPARE(openFontFile(m_lib, path.constData(), index, &read), 0);
        QVERIFY(read->stream->read); // FreeType's own streams are memory, mapped or copied
        QVERIFY2(!mapped(path), "the font file is mapped");
        QCOMPARE(openMapped(m_lib, path.constData(), index, &own), 0);
        QVERIFY2(mapped(path), "FreeType's own opener no longer maps: the check above proves nothing");

        QCOMPARE(read->num_faces, own->num_faces);
        QCOMPARE(read->num_glyphs, own->num_glyphs);
        QCOMPARE(QByteArray(read->family_name), QByteArray(own->family_name));
        for (int px : {12, 28}) {
            QCOMPARE(FT_Set_Pixel_Sizes(read, 0, FT_UInt(px)), 0);
            QCOMPARE(FT_Set_Pixel_Sizes(own, 0, FT_UInt(px)), 0);
            for (char32_t c : std::u32string_view(U"2026-12-18 星期五 丙午年(马)冬月初十 午时七刻℃"))
                QCOMPARE(rendered(read, c), rendered(own, c));
        }
        ownFace.done();
        readFace.done();
        QCOMPARE(openFiles(), filesBefore);
    }

    void countingFaces()
    {
        const QByteArray &path = Uming;
        if (!QFile::exists(QString::fromUtf8(path)))
            QSKIP("font not installed (scripts/common.sh installs it)");
        // Index -1 asks only for the number of faces, as fontconfig does when it scans a file.
        FaceHolder read, own;
        QCOMPARE(openFontFile(m_lib, path.constData(), -1, &read.face), 0);
        QCOMPARE(openMapped(m_lib, path.constData(), -1, &own.face), 0);
        QCOMPARE(read.face->num_faces, own.face->num_faces);
        QVERIFY(read.face->num_faces > 1);
    }

    void failsAsFreeTypeDoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not a font") << "text";
        QTest::newRow("empty") << "empty";
        QTest::newRow("cut short") << "truncated";
        QTest::newRow("folder") << "folder";
        QTest::newRow("face index past the last") << "index";
    }
    void failsAsFreeTypeDoes()
    {
        QFETCH(QString, kind);
        QByteArray path = QFile::encodeName(m_dir.filePath(kind));
        FT_Long index = 0;
        if (kind == QStringLiteral("text") || kind == QStringLiteral("empty")) {
            QFile f(m_dir.filePath(kind));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kind == QStringLiteral("text") ? "[install]\r\n" : "");
        } else if (kind == QStringLiteral("truncated") || kind == QStringLiteral("index")) {
            QFile font(QString::fromUtf8(MicroHei));
            if (!font.open(QIODevice::ReadOnly))
                QSKIP("font not installed (scripts/common.sh installs it)");
            if (kind == QStringLiteral("index")) {
                path = QFile::encodeName(font.fileName());
                index = 7;
            } else {
                QFile f(m_dir.filePath(kind));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(font.read(300)); // the header and table directory, none of the tables
            }
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir(m_dir.path()).mkpath(kind));
        }
        const int filesBefore = openFiles();
        FaceHolder read, own;
        const FT_Error expected = openMapped(m_lib, path.constData(), index, &own.face);
        QVERIFY(expected != 0);
        QCOMPARE(openFontFile(m_lib, path.constData(), index, &read.face), expected);
        QCOMPARE(openFiles(), filesBefore);
    }
};

QTEST_GUILESS_MAIN(FontFilesTest)
#include "tst_core_fontfiles.moc"
