# Deployment values: where the vendor's services live and the keys the program
# trusts. Defaults lie under the reserved ".example" domain; a release build and
# the local stand-in services override them on the cmake command line.
set(KOV_CONFIG_ORIGIN   "https://config.kovdesk.example" CACHE STRING "Origin serving the launcher configuration document")
set(KOV_CONFIG_SUFFIX   "k7d2m9x4q1z" CACHE STRING "Suffix of the launcher configuration file name (11 lower-case letters and digits)")
set(KOV_MANAGE_URL      "https://manage.kovdesk.example" CACHE STRING "Default management-console address")
set(KOV_CHAT_URL        "https://chat.kovdesk.example" CACHE STRING "Default messaging-console address")
set(KOV_OFFICIAL_URL    "https://www.kovdesk.example/" CACHE STRING "Default official-site address")
set(KOV_UPDATE_ENDPOINT "https://update.kovdesk.example/kov_pc_updater.json" CACHE STRING "Update manifest address")
set(KOV_PAGE_KEY        "5f0c3a9e7b214d68a1e4c07d9b3f2a61" CACHE STRING "Page key given to every page (32 lower-case hex digits)")
set(KOV_UPDATE_PUBKEY   "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IDkxRTc2MERBQzY5M0E0NDMKUldSRHBKUEcybURua2UvM0ZWUkhsalA2NkpXTVdhQUVzQjZ6dXRGZGpud0JLdWZ6UHZIZXdBSGMK" CACHE STRING "Update signing public key (base64 of the minisign public key file)")

set(KOV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deployment.h.in ${KOV_GENERATED_DIR}/kov/deployment.h @ONLY)
add_library(kov_deployment INTERFACE)
target_include_directories(kov_deployment INTERFACE ${KOV_GENERATED_DIR})
