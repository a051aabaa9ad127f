// Renders the dialogs of the list commands to PNGs in the given folder: the duplicate-record
// question (replacerecord.png), the batch selection window (multiselect.png) and the about box
// (about.png). Runs in the environment it is given: point HOME and the XDG variables at a
// scratch folder first.
#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <string>

#include "AboutForm.h"
#include "ListTexts.h"
#include "MultiSelectForm.h"
#include "RenderMachine.h"
#include "ReplaceRecordF.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/GuiFont.h"

using namespace tessaly;

namespace {

bool Save(QWidget& widget, const std::string& folder, const char* file) {
    widget.show();
    QApplication::processEvents();
    return widget.grab().save(QString::fromStdString(folder + "/" + file), "PNG");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_listdialogs OUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    QApplication app(argc, argv);
    tessaly::UsePaletteFromEnvironment(app);
    QApplication::setFont(SongFont(15));
    RenderMachine machine;
    store::TDM1& dm = *machine.dm;
    QtUserDialogs& dialogs = machine.dialogs;
    if (!dm.LoadDB(store::DatabaseKey(""), "")) return 1;
    if (dm.BtdNtyADOQuery.IsEmpty()) {
        for (auto r : {SampleRecord("张伟", 1990, 3, 12, true, "13800138000", ""),
                       SampleRecord("李娜", 1987, -6, 18, false, "13912345678", ""),
                       SampleRecord("王芳-满月(辅助提醒)", 2024, 9, 8, true, "", ""),
                       SampleRecord("刘洋", 1978, 11, 5, false, "13698765432", "")})
            dm.InsertPersonRecord(r);
        if (!dm.LoadDB(store::DatabaseKey(""), "")) return 1;
    }

    auto stored = SampleRecord("张伟", 1990, 3, 12, true, "13800138000", "大学同学，喜欢喝茶");
    stored.cardnum = "VIP-0012";
    stored.accountvalue = "120";
    const auto incoming = SampleRecord("张伟", 1990, -3, 12, false, "", "搬家后的新地址已记下");
    TReplaceRecordF replace(stored, incoming);
    TaboutForm about("1.0.0.0", "https://tessaly.example.org/support");
    Tmulti_select_form batch(dm, dialogs, [](bool gregorian, int year) {
        return AgeCellText(gregorian, year, 2026, 2026);
    });
    const bool saved = Save(replace, folder, "replacerecord.png") &&
                       Save(batch, folder, "multiselect.png") && Save(about, folder, "about.png");
    return saved ? 0 : 1;
}
