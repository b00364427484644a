/*
 * Supplies the names of the program's embedded resources as fixed tables, and answers two
 * questions about a name: its pixel size and its file format. The tables are constant arrays whose
 * lengths are checked at compile time against the counts in SxEmbeddedTables. Small accessors hand
 * them out as bare pointers, and getNames bundles those pointers with their counts. Where a table
 * holds names together with sizes, a column of names alone is built on first use. Size lookup
 * tries exact names table by table and falls back to name prefixes for interface pictures only, so
 * the order of the checks and of the prefix rows decides the result.
 */
#include "resources/EmbeddedNames.h"

namespace
{
//==============================================================================
// Table names, in table order.
const char* const wizardList[] = {
    "Rip_Info-01", "Rip_Info-02", "Rip_Info-04", "Rip_Info-05", "Rip_Info-06", "Rip_Info-07", "Rip_Info-08",
    "Rip_Info-09", "Rip_Info-10",
    "Rip_ProjectWizard_01", "Rip_ProjectWizard_02", "Rip_ProjectWizard_03", "Rip_ProjectWizard_04",
    "Rip_ProjectWizard_05", "Rip_ProjectWizard_06", "Rip_ProjectWizard_07", "Rip_ProjectWizard_08",
    "Rip_ProjectWizard_09", "Rip_ProjectWizard_10", "Rip_ProjectWizard_11", "Rip_ProjectWizard_12",
    "Rip_ProjectWizard_13",
};

// The interface pictures (the table's order is alphabetical; names are unique).
const char* const interfaceList[] = {
    "activity-window", "activity-window2", "activity-window_small", "Activity_Indicator",
    "Activity_Indicator_Still", "BackgroundTile", "bar_top-shadow", "BlueButton", "BlueButtonDisabled", "box_big",
    "box_big_drag_here", "box_small", "breaker-bar", "breaker-bar_share", "butn-style-bar",
    "butn-style-bar-active", "butn-style-bar-active_mac", "butn-style-bar-active_mac_multi", "butn-style-bar-l",
    "butn-style-bar-l-active", "butn-style-bar-l-active_mac", "butn-style-bar-l-active_mac_multi",
    "butn-style-bar-l_mac", "butn-style-bar-l_mac_multi", "butn-style-bar-r", "butn-style-bar-r-active",
    "butn-style-bar-r-active_mac", "butn-style-bar-r_mac", "butn-style-bar-stretch", "butn-style-bar-stretch_mac",
    "butn-style-bar-stretch_mac_multiApps", "butn-style-bar_mac", "butn-style-bar_mac_multi", "butn_add_custom",
    "butn_arrow_menu", "butn_arrow_menu_down", "butn_arrow_scroll_left", "butn_arrow_scroll_left_down",
    "butn_arrow_scroll_right", "butn_arrow_scroll_right_down", "butn_b-adjust-down_phone", "butn_b-adjust_phone",
    "butn_b-get-down_phone", "butn_b-get_phone", "butn_b-info", "butn_b-info_down", "butn_b-orig-down_phone",
    "butn_b-orig_phone", "butn_b-reset-down_phone", "butn_b-reset_phone", "butn_b-save-down_phone",
    "butn_b-save_phone", "butn_b-style-down_phone", "butn_b-style_phone", "butn_b_share-phone",
    "butn_b_share_phone_down", "butn_blk-dialog-long", "butn_blk-dialog-long-down", "butn_blk-dialog-r",
    "butn_blk-dialog-r-down", "butn_blu-dialog-r", "butn_blu-dialog-r-down", "butn_clone", "butn_close",
    "butn_edit", "butn_edit_crop_phone", "butn_edit_crop_phone_down", "butn_favorite", "butn_favorite_active",
    "butn_iphone-dialog", "butn_iphone-dialog-down", "butn_lock", "butn_orig_phone", "butn_orig_phone-down",
    "butn_randcolor", "butn_randcolor_active", "butn_randomize_phone", "butn_randomize_phone-down", "butn_reset",
    "butn_tool", "butn_tool-clear", "butn_tool-down", "butn_undo_phone", "butn_undo_phone-down", "butn_unlock",
    "butn_zoom_phone", "butn_zoom_phone_down", "Button_Center", "Button_Center_Active", "Button_Cyan_Center",
    "Button_Cyan_Center_Active", "Button_Cyan_Left", "Button_Cyan_Left_Active", "Button_Cyan_Right",
    "Button_Cyan_Right_Active", "Button_Left", "Button_Left_Active", "Button_Right", "Button_Right_Active",
    "buttonArrowR", "buttonArrowR-down", "buttonArrowR-hover", "check_box_circle_active",
    "check_box_circle_inactive", "check_box_square_active", "check_box_square_inactive", "crop-circle-l.l",
    "crop-circle-l.r", "crop-circle-u.l", "crop-circle-u.r", "doc_shadow-cntr-B", "doc_shadow-cntr-L",
    "doc_shadow-cntr-R", "doc_shadow-cntr-T", "doc_shadow-low-L", "doc_shadow-low-R", "doc_shadow-up-L",
    "doc_shadow-up-R", "drag-image-here", "drag-image-here_smaller", "Ellipse_New_Toolbar",
    "Ellipse_New_Toolbar_Active", "eyedropper_cursor", "get-photo", "get-photo-down", "getPhotoLabel",
    "HueSelection", "icon-original", "icon-original-down", "icon-random", "icon-random-down", "icon_Mtab_add-Horz",
    "icon_Mtab_add-Horz-active", "icon_Mtab_add-photo", "icon_Mtab_add-photo_active", "icon_Mtab_add-tile",
    "icon_Mtab_add-tile_active", "icon_Mtab_add-Vert", "icon_Mtab_add-Vert-active", "icon_Mtab_adjust",
    "icon_Mtab_adjust2", "icon_Mtab_adjust2_active", "icon_Mtab_adjust_active", "icon_Mtab_append_preset_active",
    "icon_Mtab_border", "icon_Mtab_border_active", "icon_Mtab_brush", "icon_Mtab_brush-on",
    "icon_Mtab_brush-on_active", "icon_Mtab_brush_active", "icon_Mtab_brush_orig", "icon_Mtab_brush_orig_active",
    "icon_Mtab_brush_paint", "icon_Mtab_brush_paint_active", "icon_Mtab_brush_restore",
    "icon_Mtab_brush_restore_active", "icon_Mtab_brushcolor", "icon_Mtab_brushcolor_active",
    "icon_Mtab_clear-photo", "icon_Mtab_clear-photo-active", "icon_Mtab_cloud", "icon_Mtab_cloud_active",
    "icon_Mtab_colorpalette", "icon_Mtab_colorpalette_active", "icon_Mtab_diagnol", "icon_Mtab_diagnol_active",
    "icon_Mtab_diagnol_delete", "icon_Mtab_diagnol_delete_active", "icon_Mtab_duplicate",
    "icon_Mtab_duplicate_active", "icon_Mtab_effect_blackwhite", "icon_Mtab_effect_blackwhite_active",
    "icon_Mtab_effect_luminescent", "icon_Mtab_effect_luminescent_active", "icon_Mtab_effect_vintage",
    "icon_Mtab_effect_vintage_active", "icon_Mtab_eraser", "icon_Mtab_eraser_active", "icon_Mtab_eye-dropper",
    "icon_Mtab_eye-dropper_active", "icon_Mtab_funobject", "icon_Mtab_funobject_active", "icon_Mtab_hallows",
    "icon_Mtab_hallows_active", "icon_Mtab_holiday", "icon_Mtab_holiday_active", "icon_Mtab_home",
    "icon_Mtab_home_active", "icon_Mtab_info", "icon_Mtab_info_active", "icon_Mtab_invert",
    "icon_Mtab_invert_active", "icon_Mtab_light", "icon_Mtab_light_active", "icon_Mtab_light_add",
    "icon_Mtab_light_add_active", "icon_Mtab_light_delete", "icon_Mtab_light_delete_active", "icon_Mtab_lock",
    "icon_Mtab_overlay", "icon_Mtab_overlay_active", "icon_Mtab_quor", "icon_Mtab_quor_active", "icon_Mtab_reset",
    "icon_Mtab_reset_active", "icon_Mtab_select-Horz", "icon_Mtab_select-Horz_active", "icon_Mtab_select-Vert",
    "icon_Mtab_select-Vert-active", "icon_Mtab_selection", "icon_Mtab_selection_active",
    "icon_Mtab_selection_image", "icon_Mtab_selection_image_active", "icon_Mtab_smudge", "icon_Mtab_smudge-active",
    "icon_Mtab_smudge-erase", "icon_Mtab_smudge-erase-active", "icon_Mtab_snowflake", "icon_Mtab_snowflake_active",
    "icon_Mtab_spotlight", "icon_Mtab_spotlight_active", "icon_Mtab_style", "icon_Mtab_style_active",
    "icon_Mtab_swap", "icon_Mtab_swap_active", "icon_Mtab_text", "icon_Mtab_text_active", "icon_Mtab_text_add",
    "icon_Mtab_text_add_active", "icon_Mtab_text_delete", "icon_Mtab_text_delete_active", "icon_Mtab_texture",
    "icon_Mtab_texture_active", "icon_Mtab_to-back", "icon_Mtab_to-back_active", "icon_Mtab_to-front",
    "icon_Mtab_to-front_active", "icon_Mtab_unlock", "icon_Mtab_vignette", "icon_Mtab_vignette_active",
    "icon_segment_color", "icon_segment_color2", "icon_segment_embed", "icon_segment_embed2", "icon_segment_image",
    "icon_segment_image2", "icon_segment_paper", "icon_segment_paper2", "icon_tab-adjust2",
    "icon_tab-adjust2-active", "icon_tab-cloud", "icon_tab-cloud-active", "icon_tab-snowflake",
    "icon_tab-snowflake-active", "icon_tab-style", "icon_tab-style-active", "icon_tab_adjust",
    "icon_tab_adjust_active", "icon_tab_background_layer", "icon_tab_background_layer_active", "icon_tab_border",
    "icon_tab_border_active", "icon_tab_brighten", "icon_tab_brighten-active", "icon_tab_brush",
    "icon_tab_brush-down", "icon_tab_color", "icon_tab_color_active", "icon_tab_colorpalette",
    "icon_tab_colorpalette_active", "icon_tab_content", "icon_tab_content_active", "icon_tab_contrast",
    "icon_tab_contrast-active", "icon_tab_ellipse_add", "icon_tab_ellipse_add_active", "icon_tab_ellipse_apply",
    "icon_tab_ellipse_apply_down", "icon_tab_ellipse_delete", "icon_tab_ellipse_delete_active", "icon_tab_erase",
    "icon_tab_erase-active", "icon_tab_focus", "icon_tab_focus_active", "icon_tab_freeform",
    "icon_tab_freeform_active", "icon_tab_funobject", "icon_tab_funobject_active", "icon_tab_grid",
    "icon_tab_grid_active", "icon_tab_grid_mobile", "icon_tab_hallows", "icon_tab_hallows_active",
    "icon_tab_holiday", "icon_tab_holiday_active", "icon_tab_home", "icon_tab_home_down", "icon_tab_overlay",
    "icon_tab_overlay_active", "icon_tab_puzzle", "icon_tab_puzzle_active", "icon_tab_rain",
    "icon_tab_rain_active", "icon_tab_random", "icon_tab_random_down", "icon_tab_select-color",
    "icon_tab_select-color_active", "icon_tab_selection", "icon_tab_selection 2", "icon_tab_selection_active",
    "icon_tab_spotlight", "icon_tab_spotlight _active", "icon_tab_taper", "icon_tab_taper-active",
    "icon_tab_texture", "icon_tab_texture_down", "icon_tab_vignette", "icon_tab_vignette_active",
    "icon_tool_light", "icon_tool_light_active", "icon_vert_divider", "ImageListBorder", "layer_bar_footer",
    "layer_bar_top", "layer_dim", "layer_grippers", "layer_hide", "layer_layer_inactive",
    "layer_layer_large_inactive", "layer_layer_large_selected", "layer_layer_selected", "layer_link",
    "layer_link-active", "layer_lock", "layer_name_bkgnd", "layer_show", "layer_thumbnail", "layer_unlock",
    "layerBackground", "mainScreen_bottom_grey_bar_flat", "Notify_Number_Circle", "notifyTab_tab", "open_circle_1",
    "open_circle_2", "open_circle_3", "Phone_Layer_Add_Photo", "Phone_Layer_Background_Text", "Phone_Layer_Close",
    "Phone_Layer_Foreground_Text", "Phone_Layer_Selected", "randomizeLabel", "seg_C_left", "seg_C_left_active",
    "seg_C_right", "seg_C_right_active", "seg_center", "seg_center_active", "seg_L_left", "seg_L_left-active",
    "seg_L_right", "seg_L_right-active", "seg_phone_C_left", "seg_phone_C_left_active", "seg_phone_C_right",
    "seg_phone_C_right_active", "seg_phone_center", "seg_phone_center_active", "seg_phone_L_left",
    "seg_phone_L_left-active", "seg_phone_L_right", "seg_phone_L_right-active", "seg_phone_R_left",
    "seg_phone_R_left_active", "seg_phone_R_right", "seg_phone_R_right_active", "seg_R_left", "seg_R_left_active",
    "seg_R_right", "seg_R_right_active", "seg_small_C_left", "seg_small_C_left_active", "seg_small_C_right",
    "seg_small_C_right_active", "seg_small_center", "seg_small_center_active", "seg_small_L_left",
    "seg_small_L_left-active", "seg_small_L_right", "seg_small_L_right-active", "seg_small_R_left",
    "seg_small_R_left_active", "seg_small_R_right", "seg_small_R_right_active", "segment-button",
    "segment-button-pressed", "shadow-image-list", "shadow-preset", "share_brushed_metal",
    "share_button_background", "share_CloseButton", "share_contact", "share_fb", "share_flkr", "share_info",
    "share_instagram", "share_mail", "share_mms", "share_newsletter", "share_preset", "share_print",
    "share_quor-site", "share_save", "share_scrollview_background", "share_scrollview_background_bottom",
    "share_scrollview_background_middle", "share_scrollview_background_top", "share_send_to", "share_settings",
    "share_TitleBar_Top", "share_tmblr", "share_tweet", "share_unknown_app_icon", "ShareTableButton_Down",
    "ShareTableButton_Normal", "sublayer_fx_inactive", "sublayer_fx_selected", "swipe_bars", "swipe_dot_active",
    "swipe_dot_normal", "tab-adjust", "tab-adjust-active", "tab-app-name-l", "tab-app-name-l-active",
    "tab-app-name-r", "tab-app-name-r-active", "tab-border-filler", "tab-grain", "tab-grain-active",
    "tab-layers-filler", "tab-style", "tab-style-active", "tab-tint", "tab-tint-active", "tab_breaker_bar_dot",
    "tab_breaker_bar_gradient", "tab_diagnol", "tab_diagnol-active", "tab_light", "tab_light-active",
    "Tavlet_Wizard_Page_1", "Tavlet_Wizard_Page_1_iPad", "Tavlet_Wizard_Page_1_Phone", "Thumbnail_Number-Circle",
    "tool_arrowL", "tool_arrowL-down", "tool_arrowL-hover", "tool_arrowR", "tool_arrowR-down", "tool_arrowR-hover",
    "tool_brush-off", "tool_brush-off-active", "tool_brush-off-hover", "tool_brush-on", "tool_brush-on-active",
    "tool_brush-on-hover", "tool_brush-reset", "tool_brush-reset-active", "tool_brush-reset-hover",
    "tool_brush-restore", "tool_brush-restore-active", "tool_brush-restore-hover", "tool_button-L",
    "tool_button-L-down", "tool_button-R", "tool_button-R-down", "tool_crease", "tool_crease_down", "tool_crease_over", "tool_crop", "tool_delete-preset",
    "tool_delete-preset-down", "tool_delete-preset-down_light", "tool_delete-preset-hover",
    "tool_delete-preset-hover_light", "tool_delete-preset_light", "tool_diagnol", "tool_diagnol-active",
    "tool_divider-line", "tool_divider_1", "tool_divider_2or4", "tool_divider_3", "tool_ellipse",
    "tool_ellipse_active", "tool_ellipse_hover", "tool_ellipseadd", "tool_ellipseadd_active",
    "tool_ellipseadd_hover", "tool_ellipsedelete", "tool_ellipsedelete_active", "tool_ellipsedelete_hover",
    "tool_eraser2", "tool_eraser2-hover", "tool_eraser3", "tool_eraser3-hover", "tool_eye_dropper", "tool_flip-h",
    "tool_flip-h-active", "tool_flip-h-hover", "tool_flip-v", "tool_flip-v-active", "tool_flip-v-hover",
    "tool_get-photo", "tool_image-add", "tool_image-add-active", "tool_image-add-hover", "tool_image-placement",
    "tool_image-placement-active", "tool_image-placement-hover", "tool_image-reset", "tool_image-reset-active",
    "tool_image-reset-hover", "tool_info", "tool_info-down", "tool_lasso", "tool_lasso_active", "tool_light",
    "tool_light-active", "tool_light-bulb", "tool_light-bulb_active", "tool_light_down", "tool_light_over", "tool_lighting_add", "tool_lighting_remove",
    "tool_M_add", "tool_M_add_down", "tool_M_add_lessSpace", "tool_M_add_lessSpace_down", "tool_M_delete",
    "tool_M_delete_down", "tool_M_delete_lessSpace", "tool_M_delete_lessSpace_down", "tool_M_layer_duplicate",
    "tool_M_layer_duplicate_down", "tool_M_layer_fx", "tool_M_layer_fx_down", "tool_M_light-bulb",
    "tool_M_light-bulb_active", "tool_main_button", "tool_main_button-down", "tool_move", "tool_move_active", "tool_move_image", "tool_move_image_down",
    "tool_move_image_over",
    "tool_news", "tool_news_down", "tool_object-add", "tool_object-add-active", "tool_object-add-hover",
    "tool_object-placement", "tool_object-placement-active", "tool_object-placement-hover", "tool_object-reset",
    "tool_object-reset-active", "tool_object-reset-hover", "tool_original", "tool_pan-clear", "tool_pan-down",
    "tool_pan-hover", "tool_placement", "tool_placement-active", "tool_placement-hover", "tool_print",
    "tool_products", "tool_products-down", "tool_random-style", "tool_random-style-down",
    "tool_random-style-down_light", "tool_random-style-hover", "tool_random-style-hover_light",
    "tool_random-style_light", "tool_randomize", "tool_redo", "tool_reset", "tool_reset-all",
    "tool_reset-all-active", "tool_reset-all-hover", "tool_reset-blue", "tool_reset-blue-2", "tool_reset-grey",
    "tool_reset-grey-2", "tool_reset-hover", "tool_rip", "tool_rip_down", "tool_rip_over", "tool_rotate", "tool_rotate-active", "tool_rotate-hover", "tool_save",
    "tool_save-preset", "tool_save-preset-down", "tool_save-preset-down_light", "tool_save-preset-hover",
    "tool_save-preset-hover_light", "tool_save-preset_light", "tool_take-pict", "tool_text-add",
    "tool_text-add-active", "tool_text-add-hover", "tool_text-placement", "tool_text-placement-active",
    "tool_text-placement-hover", "tool_undo", "tool_zoom-in", "tool_zoom-out", "ui_arrow-down", "ui_arrow-left",
    "ui_arrow-left_down", "ui_arrow-right", "ui_arrow-right_down", "ui_arrow-up", "ui_arrow_down_grey",
    "ui_arrow_up_grey", "ui_bar-gradient", "ui_bar-grey-center", "ui_bar-grey-end", "ui_bpanel-center",
    "ui_bpanel-left", "ui_bpanel-right", "ui_butn-bar", "ui_butn-bar_preset", "ui_butn-bar_shadowbottom",
    "ui_butn-bar_shadowtop", "ui_butn-line", "ui_butn-line-active", "ui_butn-line-active-r", "ui_butn-line-r",
    "ui_divider-line", "ui_inset-rpanel-bottom", "ui_inset-rpanel-center", "ui_inset-rpanel-top",
    "ui_rpanel-bottom-center", "ui_rpanel-bottom-left", "ui_rpanel-bottom-right", "ui_rpanel-center",
    "ui_rpanel-top-center", "ui_rpanel-top-left", "ui_rpanel-top-right", "ui_slider-blue-c", "ui_slider-blue-l",
    "ui_slider-blue-r", "ui_slider-drk-c", "ui_slider-drk-l", "ui_slider-drk-r", "ui_slider-thumb",
    "ui_slider_thumb_phone", "ui_slider_thumb_pointer",
};

// One row keeps a texture's name beside its size, so the list from paperTextureNames and the
// answers of getPictureSize come from the same data and cannot drift apart.
struct PaperTextureInfo
{
    // Compared whole and case-sensitively, so the "_t" ending is part of the name: "canvas" alone
    // finds nothing.
    const char* name;
    // Size in pixels; a texture need not be square, as canvas_t with 767 x 632 and rigid_t with
    // 569 x 400 show.
    int width, height;
};

// The row order is also the order of paperTextureNames, so moving a row changes the index callers
// see. Being listed here makes getEntryFormat answer "jpg", so a texture stored in another format
// needs its own case there before the table is searched.
const PaperTextureInfo paperTextureInfo[] = {
    { "canvas_t", 767, 632 },        { "fleks_t", 1024, 1024 },      { "grey_t", 1024, 1024 },
    { "limestone_t", 576, 576 },     { "parchment_2_t", 700, 700 },  { "parchment_t", 700, 700 },
    { "Plaster_1_t", 632, 632 },     { "recycled_paper_t", 1024, 1024 }, { "rigid_t", 569, 400 },
    { "Texture02_t", 1200, 1200 },   { "Texture03_t", 1200, 1200 },  { "Texture04_t", 1200, 1200 },
    { "Texture06_t", 1200, 1200 },   { "Texture07_t", 1200, 1200 },  { "Texture08_t", 1200, 1200 },
    { "Texture09_t", 1024, 1024 },   { "Texture10_t", 1200, 1200 },  { "wild_paper_t", 1024, 1024 },
};

// Serves two tables with different duties: in funItemEditorInfo the rows define which names exist,
// while in interfaceSizes they only add a size to names that interfaceList must already hold.
struct SizedName
{
    // Matched as a whole string, so "butn-top" and "butn-top-down" never stand in for one another
    // and need a row each, even where the sizes are equal.
    const char* name;
    // Width first, then height, in pixels: "text-editor_bkgnd" is 640 wide and 960 high.
    int width, height;
};

// Lookups compare complete names, so the order of the rows has no effect on sizes; it only fixes
// the order in which funItemEditorNames lists them. A new row also needs funItemEditorCount
// raised, or the build stops.
const SizedName funItemEditorInfo[] = {
    { "align_center", 48, 42 },        { "align_left", 48, 42 },      { "align_right", 48, 42 },
    { "butn-text-color", 46, 52 },     { "butn-textured-down", 118, 60 }, { "butn-textured", 118, 60 },
    { "butn-top-down", 118, 54 },      { "butn-top", 118, 54 },       { "butn_calender", 58, 50 },
    { "butn_clear-text", 70, 48 },     { "butn_keyboard", 66, 54 },   { "FunStuff-close-over", 69, 71 },
    { "FunStuff-close", 69, 71 },      { "funStuffrotate", 377, 430 }, { "text-bar", 640, 88 },
    { "text-editor_bkgnd", 640, 960 }, { "text-editor_panel", 640, 176 }, { "tool_text", 38, 34 },
    { "tool_text_wrap", 38, 34 },
};

// Of these names only icon_png is a picture: getPictureSize knows it by a case of its own, and
// getEntryFormat lets it run through to "png". The other four have no size and are named one by
// one there as "txt", so a new text resource must be added in that function too.
const char* const binaryNames[] = { "icon_png", "PIGeneral_r", "PIMI_r", "PIPL_r", "Lumetra_entitlements" };
// Runs parallel to binaryNames: the fourth value, -1934758808, stands at the place of PIPL_r. The
// length of both arrays is checked but not their order, so an entry inserted, moved or removed in
// one needs the same change at the same index in the other.
const int binaryHashes[] = { -737592989, -1191855902, -1934851064, -1934758808, 870912259 };

// This list is not aligned with paperTextureInfo, although both have 18 entries. Index 2 is
// limestone_t here but grey_t there; parchment_3_t and white_parchment_t occur only here, and
// grey_t and Texture03_t only there. Match a scale to a texture by name, never by sharing an index
// between the two tables.
const char* const scaleNames[] = {
    "canvas_t", "fleks_t", "limestone_t", "parchment_2_t", "parchment_3_t", "parchment_t",
    "Plaster_1_t", "Plaster_2_t", "rigid_t", "Texture02_t", "Texture04_t", "Texture07_t",
    "Texture08_t", "Texture10_t", "recycled_paper_t", "white_construction_t", "white_parchment_t",
    "wild_paper_t",
};
// Parallel to scaleNames by index: the second value "065" goes with fleks_t and the last, "080",
// with wild_paper_t. The values are text of three digits with leading zeros, so code that needs a
// number has to parse them, in base ten, as a leading zero could otherwise be taken for octal.
const char* const scaleValues[] = {
    "100", "065", "150", "250", "150", "250", "050", "050", "150", "125", "150", "125", "150", "150", "065",
    "145", "175", "080",
};

// Interface pictures whose pixel size the program's layouts depend on.
const SizedName interfaceSizes[] = {
    { "tool_info", 88, 68 },              { "tool_info-down", 88, 68 },
    { "butn_tool", 102, 60 },             { "butn_tool-down", 102, 60 },     { "butn_tool-clear", 102, 60 },
    { "check_box_square_active", 32, 32 }, { "check_box_square_inactive", 32, 32 },
    { "breaker-bar", 2, 35 },             { "breaker-bar_share", 294, 2 },
    { "butn_blu-dialog-r", 194, 62 },     { "butn_blu-dialog-r-down", 194, 62 },
    { "butn_blk-dialog-r", 194, 62 },     { "butn_blk-dialog-r-down", 194, 62 },
    { "butn_blk-dialog-long", 386, 62 },  { "butn_blk-dialog-long-down", 386, 62 },
    { "buttonArrowR", 24, 28 },           { "buttonArrowR-down", 24, 28 },   { "buttonArrowR-hover", 24, 28 },
    { "butn_close", 46, 46 },             { "butn_clone", 22, 22 },          { "butn_edit", 22, 22 },
    { "butn_lock", 22, 22 },              { "butn_unlock", 22, 22 },
    { "ImageListBorder", 108, 108 },      { "shadow-image-list", 110, 110 }, { "shadow-preset", 220, 220 },
    { "segment-button", 144, 144 },       { "segment-button-pressed", 144, 144 },
    { "swipe_dot_active", 15, 15 },       { "swipe_dot_normal", 15, 15 },
    { "Tavlet_Wizard_Page_1", 1200, 1336 }, { "Tavlet_Wizard_Page_1_iPad", 1200, 1336 },
    { "Tavlet_Wizard_Page_1_Phone", 640, 964 },
    { "Thumbnail_Number-Circle", 60, 59 }, { "Notify_Number_Circle", 40, 40 },
    { "tool_divider_1", 508, 94 },        { "tool_divider_2or4", 508, 94 },  { "tool_divider_3", 508, 94 },
    { "tool_divider-line", 2, 68 },
    { "ui_bpanel-center", 118, 54 },      { "ui_bpanel-left", 52, 54 },      { "ui_bpanel-right", 52, 54 },
    { "ui_butn-bar", 198, 68 },           { "ui_butn-bar_preset", 198, 68 },
    { "ui_inset-rpanel-top", 446, 54 },   { "ui_inset-rpanel-center", 446, 40 }, { "ui_inset-rpanel-bottom", 446, 54 },
    { "ui_rpanel-bottom-center", 118, 54 }, { "ui_rpanel-bottom-left", 52, 54 }, { "ui_rpanel-bottom-right", 52, 54 },
    { "ui_rpanel-top-center", 118, 54 },  { "ui_rpanel-top-left", 52, 54 },  { "ui_rpanel-top-right", 52, 54 },
    { "ui_rpanel-center", 118, 40 },
    { "ui_slider-thumb", 46, 46 },        { "ui_slider_thumb_phone", 38, 38 }, { "ui_slider_thumb_pointer", 38, 44 },
    { "activity-window", 400, 240 },      { "activity-window2", 472, 338 },  { "activity-window_small", 300, 40 },
    { "Activity_Indicator", 64, 64 },     { "Activity_Indicator_Still", 64, 64 },
    { "BackgroundTile", 128, 128 },       { "HueSelection", 360, 24 },       { "eyedropper_cursor", 64, 64 },
    { "drag-image-here", 546, 546 },      { "drag-image-here_smaller", 400, 400 },
    { "box_big", 600, 400 },              { "box_big_drag_here", 116, 116 }, { "box_small", 200, 200 },
    { "layer_thumbnail", 96, 72 },        { "layerBackground", 440, 120 },
    { "layer_layer_large_inactive", 440, 120 }, { "layer_layer_large_selected", 440, 120 },
    { "layer_layer_inactive", 440, 96 },  { "layer_layer_selected", 440, 96 },
    { "layer_bar_footer", 440, 60 },      { "layer_bar_top", 440, 60 },      { "layer_name_bkgnd", 240, 40 },
    { "mainScreen_bottom_grey_bar_flat", 64, 88 }, { "bar_top-shadow", 64, 20 },
    { "ui_bar-gradient", 64, 88 },        { "ui_bar-grey-center", 8, 44 },   { "ui_bar-grey-end", 12, 44 },
    { "ui_butn-bar_shadowbottom", 198, 12 }, { "ui_butn-bar_shadowtop", 198, 12 },
    { "ui_divider-line", 2, 60 },         { "icon_vert_divider", 2, 48 },
    { "tab_breaker_bar_dot", 12, 12 },      { "tab_breaker_bar_gradient", 200, 4 },
    { "share_scrollview_background", 600, 400 }, { "share_scrollview_background_top", 600, 40 },
    { "share_scrollview_background_middle", 600, 8 }, { "share_scrollview_background_bottom", 600, 40 },
    { "share_TitleBar_Top", 600, 80 },    { "share_brushed_metal", 256, 256 }, { "share_button_background", 120, 120 },
    { "ShareTableButton_Down", 600, 100 }, { "ShareTableButton_Normal", 600, 100 },
    { "getPhotoLabel", 220, 40 },         { "randomizeLabel", 220, 40 },
    { "notifyTab_tab", 120, 48 },         { "swipe_bars", 60, 12 },
};

// A size for a whole group of names that begin alike. It is consulted only after the exact rows of
// interfaceSizes have failed, so one picture that differs from its family gets a row there instead
// of a new family.
struct FamilySize
{
    // Tested with startsWith, so case and punctuation count: "tab-" and "tab_" are two families,
    // and "Button_" does not cover "buttonArrowR". The text must be long enough not to catch names
    // of another family further down the table.
    const char* prefix;
    // Given to each name that reaches this row, whatever follows the prefix: "tool_undo" and
    // "tool_zoom-in" both come out as 88 x 68.
    int width, height;
};

// The size of the other interface pictures follows their family.
const FamilySize interfaceFamilies[] = {
    { "tool_", 88, 68 },        { "icon_tab", 48, 48 },    { "icon_segment_", 48, 48 }, { "icon_Mtab_", 72, 72 },
    { "icon_tool_", 48, 48 },   { "icon-", 72, 72 },       { "seg_small_", 48, 44 },     { "seg_phone_", 72, 64 },
    { "seg_", 60, 56 },         { "ui_slider-", 16, 16 },  { "ui_arrow", 32, 32 },       { "ui_butn-line", 4, 68 },
    { "ui_", 64, 64 },          { "butn-style-bar", 120, 68 }, { "butn_b", 96, 96 },     { "butn_", 88, 68 },
    { "Button_", 12, 54 },      { "BlueButton", 194, 62 }, { "check_box_", 40, 40 },     { "crop-circle-", 40, 40 },
    { "doc_shadow-", 40, 40 },  { "Ellipse_New_Toolbar", 88, 68 }, { "get-photo", 220, 220 },
    { "layer_", 48, 48 },       { "sublayer_", 440, 72 },  { "open_circle_", 82, 82 },   { "Phone_Layer_", 96, 96 },
    { "share_", 120, 120 },     { "tab-", 120, 60 },       { "tab_", 120, 60 },
};

// Dividing the array's bytes by the bytes of one pointer gives its number of entries, here 9 + 13
// = 22. The accessors return pointers without a length, so callers rely on the constant; if it
// were larger than the array, they would read past the end.
static_assert (sizeof (wizardList) / sizeof (wizardList[0]) == SxEmbeddedTables::wizardCount);
// Besides a forgotten count, this catches a lost comma in the long list: C++ joins neighbouring
// string literals, so "butn_clone" "butn_close" would silently become one name and leave the array
// one entry short.
static_assert (sizeof (interfaceList) / sizeof (interfaceList[0]) == SxEmbeddedTables::interfaceCount);
// Only the number of rows is checked. paperTextureScaleCount happens to match an array of the same
// length, so this cannot notice one table being used in place of the other.
static_assert (sizeof (paperTextureInfo) / sizeof (paperTextureInfo[0]) == SxEmbeddedTables::paperTextureCount);
// The same constant is a template argument in funItemEditorNames, where it sets the length of the
// column of names.
static_assert (sizeof (funItemEditorInfo) / sizeof (funItemEditorInfo[0]) == SxEmbeddedTables::funItemEditorCount);
// This and the next check hold both arrays to one constant, which gives them equal lengths and
// lets a single count serve for names and hashes.
static_assert (sizeof (binaryNames) / sizeof (binaryNames[0]) == SxEmbeddedTables::binaryResourceCount);
static_assert (sizeof (binaryHashes) / sizeof (binaryHashes[0]) == SxEmbeddedTables::binaryResourceCount);
// Names and values are tied to one constant in the same way, so a scale added without its value
// fails to compile instead of leaving the last name without a partner.
static_assert (sizeof (scaleNames) / sizeof (scaleNames[0]) == SxEmbeddedTables::paperTextureScaleCount);
static_assert (sizeof (scaleValues) / sizeof (scaleValues[0]) == SxEmbeddedTables::paperTextureScaleCount);

// Turns a table of rows into a plain array of name pointers. The rows lie in memory as name,
// width, height, so their names cannot be handed out directly as a const char* const*, which needs
// the pointers side by side.
template <typename Info, int count>
struct NameColumn
{
    // Takes the table by reference to an array of exactly count rows. A table of another length
    // does not bind to it, so a mismatch is a compile error and not a read beyond the table.
    explicit NameColumn (const Info (&info)[count])
    {
        // Keeps the row order, so index i of the column names row i of the table. Every element is
        // filled, which matters because the array has no initial values of its own.
        for (int i = 0; i < count; ++i)
            names[i] = info[i].name;
    }

    // Holds pointers only; the characters are string literals that live as long as the program.
    // The array itself lives inside the object, so a pointer to it is valid no longer than the
    // object is.
    const char* names[count];
};
} // namespace

namespace SxEmbeddedTables
{
// Like the other accessors, returns a pointer with neither a length nor a closing null entry.
// Callers must stop at the matching count, wizardCount here.
const char* const* wizardNames()         { return wizardList; }
const char* const* interfaceNames()      { return interfaceList; }
// Index i belongs with index i of binaryResourceHashes, and binaryResourceCount bounds both.
const char* const* binaryResourceNames() { return binaryNames; }
const int* binaryResourceHashes()        { return binaryHashes; }
// Walk this together with paperTextureScaleValues under paperTextureScaleCount; the names of
// paperTextureNames follow another order.
const char* const* paperTextureScaleNames()  { return scaleNames; }
const char* const* paperTextureScaleValues() { return scaleValues; }

// Hands out the first column of paperTextureInfo, built at the first call and reused after that,
// so repeated calls return the same pointer.
const char* const* paperTextureNames()
{
    // Must stay static: the function returns a pointer into this object, which would dangle if the
    // column were an ordinary local. The language also sees to it that the column is built just
    // once when several threads make the first call together.
    static const NameColumn<PaperTextureInfo, paperTextureCount> column (paperTextureInfo);
    return column.names;
}

// Works as paperTextureNames does, on a column of its own: the template arguments make it a
// separate type with a separate static object.
const char* const* funItemEditorNames()
{
    static const NameColumn<SizedName, funItemEditorCount> column (funItemEditorInfo);
    return column.names;
}

// Gathers the tables into one value. What it passes in are pointers to static arrays, so they stay
// valid for the rest of the program and the caller has nothing to free.
SxEmbeddedNames getNames()
{
    SxEmbeddedNames names;
    // Each list is given as a pointer with its count. The two must come from the same table, since
    // nothing here would notice a count taken from another one.
    names.wizardImages = { wizardNames(), wizardCount };
    names.interfaceImages = { interfaceNames(), interfaceCount };
    names.paperTextures = { paperTextureNames(), paperTextureCount };
    // No preset templates: the program makes its built-in presets itself.
    names.funItemEditorImages = { funItemEditorNames(), funItemEditorCount };
    names.binaryResources = { binaryResourceNames(), binaryResourceCount };
    // Goes in without a count of its own; its length is that of binaryResources, set just above.
    names.binaryResourceHashes = binaryResourceHashes();
    names.paperTextureScales = { paperTextureScaleNames(), paperTextureScaleCount };
    // Also a bare pointer, to be read with the count given for paperTextureScales and by the same
    // index.
    names.paperTextureScaleValues = paperTextureScaleValues();
    return names;
}

// Finds a picture's size in pixels by name. Order of search: wizard pictures, paper textures,
// editor pictures, the icon, then interface pictures by exact row, by family and finally by a
// default. Returns false for any other name, including the text resources, and then leaves width
// and height as they were, so callers must test the result or set their own values first.
bool getPictureSize (const juce::String& name, int& width, int& height)
{
    // Converted once for all the loops. Comparing a std::string with a const char* compares the
    // characters; two bare char pointers would only compare addresses.
    const auto utf8 = name.toStdString();

    // These names carry no size of their own in the table, so the match only proves the name
    // exists and the group it belongs to decides the size.
    for (auto& n : wizardList)
    {
        if (utf8 == n)
        {
            // The name is already known to be in wizardList, which holds just two groups, so a
            // name that is not Rip_Info must be a Rip_ProjectWizard one. "Rip_Info-04" gives 1360
            // x 954 and "Rip_ProjectWizard_04" gives 800 x 600. A third group added to the list
            // would fall under 800 x 600 unless it gets a case here.
            const bool info = name.startsWith ("Rip_Info");
            width = info ? 1360 : 800;
            height = info ? 954 : 600;
            return true;
        }
    }

    for (auto& p : paperTextureInfo)
        if (utf8 == p.name) { width = p.width; height = p.height; return true; }

    // Comes before the interface families on purpose of result: "tool_text" is 38 x 34 by its row
    // here, although it also begins with the "tool_" prefix that stands for 88 x 68.
    for (auto& p : funItemEditorInfo)
        if (utf8 == p.name) { width = p.width; height = p.height; return true; }

    // The icon is listed among the binary resources, which have no size table, so its size is
    // given here.
    if (utf8 == "icon_png") { width = 1024; height = 1024; return true; }

    // Membership is settled before any size is looked up. The family prefixes are broad, and
    // without this gate an unknown name such as "tool_xyz" would be reported as an existing
    // picture of 88 x 68.
    bool isInterface = false;
    for (auto& n : interfaceList)
        if (utf8 == n) { isInterface = true; break; }

    // A row in interfaceSizes alone is therefore not enough: a name absent from interfaceList
    // stops here and its row is never read.
    if (! isInterface)
        return false;

    // Exact rows go before the families so that exceptions win. "tool_divider_1" is 508 x 94 here;
    // searched by family first, it would come out as 88 x 68.
    for (auto& p : interfaceSizes)
        if (utf8 == p.name) { width = p.width; height = p.height; return true; }

    // The first matching prefix wins, so a longer prefix must stand above a shorter one that it
    // begins with. "seg_small_C_left" matches both "seg_small_" and "seg_" and gets 48 x 44
    // because that row is earlier; with the rows swapped it would get 60 x 56. The same holds for
    // "butn_b" above "butn_" and for the "ui_" rows.
    for (auto& f : interfaceFamilies)
        if (name.startsWith (f.prefix)) { width = f.width; height = f.height; return true; }

    // Reached by a name that is in interfaceList but has neither an exact row nor a family. It
    // still counts as found, so a new picture without a size entry is quietly taken as 64 x 64.
    width = height = 64;
    return true;
}

// Gives the format as a file ending without a dot. Unlike getPictureSize it has no way to report
// an unknown name: whatever matches no rule is "png", so the answer does not show that a resource
// exists.
juce::String getEntryFormat (const juce::String& name)
{
    // Whole names, not prefixes: "Tavlet_Wizard_Page_1_iPad" differs from its two neighbours,
    // matches nothing here and ends as "png".
    if (name == "segment-button" || name == "segment-button-pressed" || name == "Tavlet_Wizard_Page_1"
        || name == "Tavlet_Wizard_Page_1_Phone")
        return "jpg";

    // One wizard page is the exception: "Rip_ProjectWizard_11" fails this test, matches no later
    // rule and comes out as "png", while "Rip_ProjectWizard_10" is "jpg". The test goes by prefix
    // and does not consult wizardList, so new pages of either group become "jpg" without a change
    // here.
    if (name.startsWith ("Rip_Info") || (name.startsWith ("Rip_ProjectWizard_") && name != "Rip_ProjectWizard_11"))
        return "jpg";

    // Searches the texture table itself, so adding a texture there settles its format as well.
    const auto utf8 = name.toStdString();
    for (auto& p : paperTextureInfo)
        if (utf8 == p.name)
            return "jpg";

    // Lists the entries of binaryNames other than icon_png, which has to stay out of this test to
    // be given as "png".
    if (name == "PIGeneral_r" || name == "PIMI_r" || name == "PIPL_r" || name == "Lumetra_entitlements")
        return "txt";

    // Covers the interface and editor pictures not named above, the icon, and names that no table
    // knows.
    return "png";
}
} // namespace SxEmbeddedTables
