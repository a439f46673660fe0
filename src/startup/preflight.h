#pragma once

// The two checks a start must pass before the application is run.

#include <chrono>
#include <string_view>

namespace kov::startup {

// How long the runtime's "--version" run may take before it counts as failed.
inline constexpr std::chrono::seconds VERSION_PROBE_BOUND{30};

// True when no bundled runtime is configured in WEBVIEW2_BROWSER_EXECUTABLE_FOLDER,
// or when its BUNDLED_RUNTIME_EXECUTABLE "--version" ran to its end within the bound
// (its exit code and output do not matter).
bool bundled_runtime_launchable();

struct ErrorBox {
  std::string_view title;
  std::string_view text;
};

inline constexpr ErrorBox MISSING_RUNTIME_BOX{"缺少运行库",
                                              "检测到系统缺少 UCRT/VC++ 运行库（常见于 Windows 7）。\r\n"
                                              "\r\n"
                                              "请安装：Microsoft Visual C++ 2015-2022 Redistributable (x64)\r\n"
                                              "或安装补丁 KB2999226（Universal CRT）。\r\n"
                                              "\r\n"
                                              "否则 WebView2 可能会初始化失败并报错 0x8007139F。"};

inline constexpr ErrorBox WEBVIEW2_START_FAILURE_BOX{
    "WebView2 启动失败",
    "检测到已配置内置 WebView2 运行时，但 msedgewebview2.exe 无法启动。\r\n"
    "\r\n"
    "请确认安装目录未被杀软隔离/删除文件，并建议安装 VC++ 2015-2022 (x64) 运行库与 Win7 平台更新（KB2670838）。"};

// Runs both checks afresh; the first that fails shows its box (returning once
// it is closed) and the answer is false.
bool preflight_checks_pass();

}  // namespace kov::startup
