#pragma once

#include "model/checks.h"
#include "model/page.h"
#include "qtext.h"

#include <QString>

#include <string_view>

namespace varnesk {

// A text of the window's own beyond the pages' descriptions (menu entries, dialog titles and
// buttons), in both languages of the window.
struct WindowText {
    std::string_view chinese;
    std::string_view english;
};

inline QString textIn(const WindowText& text, Language language) {
    return qs(language == Language::english ? text.english : text.chinese);
}

namespace texts {
// Entries of a number field's context menu.
// "Explain" and "Design report…" read the same in both languages, as they always have.
inline constexpr WindowText explain{"Explain", "Explain"};
inline constexpr WindowText loadCatalogue{"载入元件库…", "Load catalogue…"};
inline constexpr WindowText designReport{"Design report…", "Design report…"};
inline constexpr WindowText transformerBuild{"变压器绕制…", "Transformer build…"};
inline constexpr WindowText checks{"检查结果…", "Checks…"};
inline constexpr WindowText chooseParts{"选取可制作的元件", "Choose buildable parts"};
inline constexpr WindowText undoChoose{"撤销选取", "Undo choose"};
inline constexpr WindowText copyAll{"复制全部结果", "Copy all results"};
inline constexpr WindowText saveDesign{"保存设计…", "Save design…"};
inline constexpr WindowText openDesign{"打开设计…", "Open design…"};

// Marks of the checks and the list of them.
inline constexpr WindowText levelNote{"提示", "Note"};
inline constexpr WindowText levelWarning{"警告", "Warning"};
inline constexpr WindowText levelError{"错误", "Error"};
inline constexpr WindowText advice{"建议", "Advice"};
inline constexpr WindowText basis{"依据", "Basis"};
inline constexpr WindowText levelColumn{"级别", "Level"};
inline constexpr WindowText checksTitle{"检查结果", "Checks"};
inline constexpr WindowText checkColumn{"检查", "Check"};
inline constexpr WindowText fieldsColumn{"字段", "Fields"};
inline constexpr WindowText messageColumn{"说明", "Message"};
inline constexpr WindowText noChecks{"上次计算后没有检查被触发。", "No check fired at the last calculation."};

inline const WindowText& level(CheckLevel level) {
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
inline constexpr WindowText designFiles{"Varnesk 设计 (*.varnesk)", "Varnesk designs (*.varnesk)"};
inline constexpr WindowText cannotSave{"无法保存设计", "The design was not saved"};
inline constexpr WindowText cannotOpen{"无法打开设计，窗口中的内容未改变",
                                       "The design was not opened; the window is as it was"};
inline constexpr WindowText copy{"复制", "Copy"};
inline constexpr WindowText close{"关闭", "Close"};

// The build window's tabs beside its drawing: the windings, and the operating points of the input
// range with the worst of them and the gap the core needs.
inline constexpr WindowText windings{"绕组", "Windings"};
inline constexpr WindowText inputRange{"输入范围", "Input range"};
// The third tab: the leakage inductance, the RCD clamp and the drain's peak.
inline constexpr WindowText leakageAndClamp{"漏感与钳位", "Leakage and clamp"};
inline constexpr WindowText worstPoint{"最差工作点：", "Worst point: "};
inline constexpr WindowText higherHotSpot{"（热点温度较高）", ", the higher hot spot"};
inline constexpr WindowText gap{"气隙：", "Gap: "};
} // namespace texts

} // namespace varnesk
