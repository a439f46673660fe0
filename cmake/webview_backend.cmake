# The web-view back end, chosen once for the whole build. Only the chosen one
# is built, and only executables link it: the framework core names none.
#   gtk   WebKitGTK (the Linux build)
#   none  no web view: every run ends with the assembly error (the Windows
#         build, which has no WebView2 here)
set(KOV_WEBVIEW_BACKENDS gtk none)
if(WIN32)
  set(default_backend none)
else()
  set(default_backend gtk)
endif()
set(KOV_WEBVIEW_BACKEND ${default_backend} CACHE STRING "The web-view back end: one of ${KOV_WEBVIEW_BACKENDS}")
set_property(CACHE KOV_WEBVIEW_BACKEND PROPERTY STRINGS ${KOV_WEBVIEW_BACKENDS})
if(NOT KOV_WEBVIEW_BACKEND IN_LIST KOV_WEBVIEW_BACKENDS)
  message(FATAL_ERROR "KOV_WEBVIEW_BACKEND is \"${KOV_WEBVIEW_BACKEND}\": it must be one of ${KOV_WEBVIEW_BACKENDS}")
endif()
# The folder under src/framework that holds each back end.
set(KOV_WEBVIEW_BACKEND_FOLDER_gtk gtk)
set(KOV_WEBVIEW_BACKEND_FOLDER_none nowebview)
set(KOV_WEBVIEW_BACKEND_FOLDERS ${KOV_WEBVIEW_BACKEND_FOLDER_gtk} ${KOV_WEBVIEW_BACKEND_FOLDER_none})

# Links the chosen back end into a program that runs an application. Whole,
# because the core's run step calls make_platform() and the linker reaches
# the core only after the back end.
function(kov_link_webview_backend target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kov_webview_backend>")
endfunction()
