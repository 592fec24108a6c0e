#pragma once

#include "model/bilingual.h"
#include "model/checks.h"
#include "model/page.h"
#include "qtext.h"

#include <QString>

#include <string_view>

namespace varnesk {

inline QString textIn(const Bilingual& text, Language language) {
    return qs(text.in(language));
}

// The window's own texts beyond the pages' descriptions: menu entries, dialog titles and buttons.
namespace texts {
// Entries of a number field's context menu.
// "Explain" and "Design report…" read the same in both languages, as they always have.
inline constexpr Bilingual explain{"Explain", "Explain"};
inline constexpr Bilingual loadCatalogue{"载入元件库…", "Load catalogue…"};
inline constexpr Bilingual designReport{"Design report…", "Design report…"};
inline constexpr Bilingual transformerBuild{"变压器绕制…", "Transformer build…"};
inline constexpr Bilingual checks{"检查结果…", "Checks…"};
inline constexpr Bilingual chooseParts{"选取可制作的元件", "Choose buildable parts"};
inline constexpr Bilingual undoChoose{"撤销选取", "Undo choose"};
inline constexpr Bilingual copyAll{"复制全部结果", "Copy all results"};
inline constexpr Bilingual saveDesign{"保存设计…", "Save design…"};
inline constexpr Bilingual openDesign{"打开设计…", "Open design…"};

// Marks of the checks and the list of them.
inline constexpr Bilingual levelNote{"提示", "Note"};
inline constexpr Bilingual levelWarning{"警告", "Warning"};
inline constexpr Bilingual levelError{"错误", "Error"};
inline constexpr Bilingual advice{"建议", "Advice"};
inline constexpr Bilingual basis{"依据", "Basis"};
inline constexpr Bilingual levelColumn{"级别", "Level"};
inline constexpr Bilingual checksTitle{"检查结果", "Checks"};
inline constexpr Bilingual checkColumn{"检查", "Check"};
inline constexpr Bilingual fieldsColumn{"字段", "Fields"};
inline constexpr Bilingual messageColumn{"说明", "Message"};
inline constexpr Bilingual noChecks{"上次计算后没有检查被触发。", "No check fired at the last calculation."};

inline const Bilingual& level(CheckLevel level) {
    switch (level) {
    case CheckLevel::note:
        return levelNote;
    case CheckLevel::warning:
        return levelWarning;
    case CheckLevel::error:
        break;
    }
    return levelError;
}

// Dialogs.
inline constexpr Bilingual designFiles{"Varnesk 设计 (*.varnesk)", "Varnesk designs (*.varnesk)"};
inline constexpr Bilingual cannotSave{"无法保存设计", "The design was not saved"};
inline constexpr Bilingual unsavedTitle{"未保存的修改", "Unsaved changes"};
inline constexpr Bilingual saveButton{"保存(&S)", "&Save"};
inline constexpr Bilingual discardButton{"不保存(&D)", "&Discard"};
inline constexpr Bilingual cancelButton{"取消", "Cancel"};
// Followed by the page's title.
inline constexpr Bilingual unsavedMessage{"以下页面的设计有未保存的修改，是否保存？页面：",
                                          "The design has changes that are not saved. Save them? Page: "};
inline constexpr Bilingual cannotOpen{"无法打开设计，窗口中的内容未改变",
                                      "The design was not opened; the window is as it was"};
inline constexpr Bilingual copy{"复制", "Copy"};
inline constexpr Bilingual close{"关闭", "Close"};

// The check parameters' dialog.
inline constexpr Bilingual checkParametersEntry{"检查参数…", "Check parameters…"};
inline constexpr Bilingual checkParametersTitle{"检查参数", "Check parameters"};
inline constexpr Bilingual checkParametersIntro{
    "检查所比较的数值；检查的消息引用所用的值。",
    "The numbers that the checks compare with; the checks' messages cite the values in use."};
inline constexpr Bilingual ok{"确定", "OK"};
inline constexpr Bilingual cancel{"取消", "Cancel"};
inline constexpr Bilingual restoreDefaults{"恢复默认值", "Restore defaults"};

// The build window's tabs beside its drawing: the windings, and the operating points of the input
// range with the worst of them and the gap the core needs.
inline constexpr Bilingual windings{"绕组", "Windings"};
inline constexpr Bilingual inputRange{"输入范围", "Input range"};
// The third tab: the leakage inductance, the RCD clamp and the drain's peak.
inline constexpr Bilingual leakageAndClamp{"漏感与钳位", "Leakage and clamp"};
inline constexpr Bilingual worstPoint{"最差工作点：", "Worst point: "};
inline constexpr Bilingual higherHotSpot{"（热点温度较高）", ", the higher hot spot"};
inline constexpr Bilingual gap{"气隙：", "Gap: "};
} // namespace texts

} // namespace varnesk
