# The pictures the game program embeds as "IMAGE" resources, as pairs of resource id and PNG file,
# and the program icon in the sizes drawn. Included by the folders that build the programs; the
# pictures under image/ are files the game opens instead and are installed by assets/CMakeLists.txt.
set(QUELLAN_IMAGE_RESOURCES
  173 "${CMAKE_CURRENT_LIST_DIR}/resource/GameName.png"
  175 "${CMAKE_CURRENT_LIST_DIR}/resource/CopyRight.png"
  176 "${CMAKE_CURRENT_LIST_DIR}/resource/StartMenu.png"
  178 "${CMAKE_CURRENT_LIST_DIR}/resource/RankingMenu.png"
  179 "${CMAKE_CURRENT_LIST_DIR}/resource/ExitMenu.png"
  180 "${CMAKE_CURRENT_LIST_DIR}/resource/MenuBar.png"
  181 "${CMAKE_CURRENT_LIST_DIR}/resource/Player1.png"
  182 "${CMAKE_CURRENT_LIST_DIR}/resource/Player2.png"
  183 "${CMAKE_CURRENT_LIST_DIR}/resource/Player3.png"
  184 "${CMAKE_CURRENT_LIST_DIR}/resource/Player4.png"
  185 "${CMAKE_CURRENT_LIST_DIR}/resource/Player5.png"
  186 "${CMAKE_CURRENT_LIST_DIR}/resource/TitleRanking.png"
  187 "${CMAKE_CURRENT_LIST_DIR}/resource/TitleResult.png"
  188 "${CMAKE_CURRENT_LIST_DIR}/resource/RankRanking.png"
  190 "${CMAKE_CURRENT_LIST_DIR}/resource/RankRate.png"
  191 "${CMAKE_CURRENT_LIST_DIR}/resource/RankResult.png"
  192 "${CMAKE_CURRENT_LIST_DIR}/resource/RankModeLine.png"
  193 "${CMAKE_CURRENT_LIST_DIR}/resource/RankModeSingle.png"
  194 "${CMAKE_CURRENT_LIST_DIR}/resource/RankModeMulti.png"
  195 "${CMAKE_CURRENT_LIST_DIR}/resource/Count1.png"
  196 "${CMAKE_CURRENT_LIST_DIR}/resource/Count2.png"
  197 "${CMAKE_CURRENT_LIST_DIR}/resource/Count3.png"
  199 "${CMAKE_CURRENT_LIST_DIR}/resource/Wait.png"
  202 "${CMAKE_CURRENT_LIST_DIR}/resource/KeyCap.png"
)
set(QUELLAN_PROGRAM_ICONS
  "${CMAKE_CURRENT_LIST_DIR}/icon/Quellan-16.png"
  "${CMAKE_CURRENT_LIST_DIR}/icon/Quellan-32.png"
  "${CMAKE_CURRENT_LIST_DIR}/icon/Quellan-48.png"
  "${CMAKE_CURRENT_LIST_DIR}/icon/Quellan-256.png"
)
