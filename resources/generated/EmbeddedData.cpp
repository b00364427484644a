// Made by lumetra_contentgen. Links the embedded pictures and texts into the program.
#include "resources/LumetraResources.h"

#include <cstring>

// LUMETRA_EMBEDDED_DIR, the folder of the embedded files, comes from the build.
#ifndef LUMETRA_EMBEDDED_DIR
#error "LUMETRA_EMBEDDED_DIR must name the folder of the embedded files"
#endif

// 384b9b295af57497
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_0\nlumetra_embedded_0:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-01.jpg\"\n.globl lumetra_embedded_0_end\nlumetra_embedded_0_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_0[], lumetra_embedded_0_end[];
// d67be3275574c8f4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_1\nlumetra_embedded_1:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-02.jpg\"\n.globl lumetra_embedded_1_end\nlumetra_embedded_1_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_1[], lumetra_embedded_1_end[];
// 29577777a0351284
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_2\nlumetra_embedded_2:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-04.jpg\"\n.globl lumetra_embedded_2_end\nlumetra_embedded_2_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_2[], lumetra_embedded_2_end[];
// ea2b3bb7f8987f5a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_3\nlumetra_embedded_3:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-05.jpg\"\n.globl lumetra_embedded_3_end\nlumetra_embedded_3_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_3[], lumetra_embedded_3_end[];
// 52e14cfb65095d02
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_4\nlumetra_embedded_4:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-06.jpg\"\n.globl lumetra_embedded_4_end\nlumetra_embedded_4_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_4[], lumetra_embedded_4_end[];
// 5729f2e2dd48018d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_5\nlumetra_embedded_5:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-07.jpg\"\n.globl lumetra_embedded_5_end\nlumetra_embedded_5_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_5[], lumetra_embedded_5_end[];
// 2f519b83b4a29dda
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_6\nlumetra_embedded_6:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-08.jpg\"\n.globl lumetra_embedded_6_end\nlumetra_embedded_6_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_6[], lumetra_embedded_6_end[];
// 336b47721837bea5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_7\nlumetra_embedded_7:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-09.jpg\"\n.globl lumetra_embedded_7_end\nlumetra_embedded_7_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_7[], lumetra_embedded_7_end[];
// 6e61548798353cfa
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_8\nlumetra_embedded_8:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_Info-10.jpg\"\n.globl lumetra_embedded_8_end\nlumetra_embedded_8_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_8[], lumetra_embedded_8_end[];
// fa7e456aa6897b6e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_9\nlumetra_embedded_9:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_01.jpg\"\n.globl lumetra_embedded_9_end\nlumetra_embedded_9_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_9[], lumetra_embedded_9_end[];
// e89118ecb53cb0ee
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_10\nlumetra_embedded_10:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_02.jpg\"\n.globl lumetra_embedded_10_end\nlumetra_embedded_10_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_10[], lumetra_embedded_10_end[];
// 320a20619dcefa8a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_11\nlumetra_embedded_11:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_03.jpg\"\n.globl lumetra_embedded_11_end\nlumetra_embedded_11_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_11[], lumetra_embedded_11_end[];
// 1cb9e2587176bc18
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_12\nlumetra_embedded_12:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_04.jpg\"\n.globl lumetra_embedded_12_end\nlumetra_embedded_12_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_12[], lumetra_embedded_12_end[];
// 905bdd27334deda7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_13\nlumetra_embedded_13:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_05.jpg\"\n.globl lumetra_embedded_13_end\nlumetra_embedded_13_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_13[], lumetra_embedded_13_end[];
// 362b66c976815dc9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_14\nlumetra_embedded_14:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_06.jpg\"\n.globl lumetra_embedded_14_end\nlumetra_embedded_14_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_14[], lumetra_embedded_14_end[];
// 493e9d580fa56494
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_15\nlumetra_embedded_15:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_07.jpg\"\n.globl lumetra_embedded_15_end\nlumetra_embedded_15_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_15[], lumetra_embedded_15_end[];
// 8b111b892e64e3a5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_16\nlumetra_embedded_16:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_08.jpg\"\n.globl lumetra_embedded_16_end\nlumetra_embedded_16_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_16[], lumetra_embedded_16_end[];
// 69fad6778d8e1953
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_17\nlumetra_embedded_17:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_09.jpg\"\n.globl lumetra_embedded_17_end\nlumetra_embedded_17_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_17[], lumetra_embedded_17_end[];
// df7bbe8dad1a9d09
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_18\nlumetra_embedded_18:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_10.jpg\"\n.globl lumetra_embedded_18_end\nlumetra_embedded_18_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_18[], lumetra_embedded_18_end[];
// 4ff26259ae82f70b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_19\nlumetra_embedded_19:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_11.png\"\n.globl lumetra_embedded_19_end\nlumetra_embedded_19_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_19[], lumetra_embedded_19_end[];
// 164f0560df25bd3a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_20\nlumetra_embedded_20:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_12.jpg\"\n.globl lumetra_embedded_20_end\nlumetra_embedded_20_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_20[], lumetra_embedded_20_end[];
// daba08dc19d4ec19
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_21\nlumetra_embedded_21:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Rip_ProjectWizard_13.jpg\"\n.globl lumetra_embedded_21_end\nlumetra_embedded_21_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_21[], lumetra_embedded_21_end[];
// 6a8b1f1f97d5f541
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_22\nlumetra_embedded_22:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/activity-window.png\"\n.globl lumetra_embedded_22_end\nlumetra_embedded_22_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_22[], lumetra_embedded_22_end[];
// b72583450c635b24
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_23\nlumetra_embedded_23:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/activity-window2.png\"\n.globl lumetra_embedded_23_end\nlumetra_embedded_23_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_23[], lumetra_embedded_23_end[];
// 815c3e0934683c91
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_24\nlumetra_embedded_24:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/activity-window_small.png\"\n.globl lumetra_embedded_24_end\nlumetra_embedded_24_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_24[], lumetra_embedded_24_end[];
// 56b4941a9b6dd8c5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_25\nlumetra_embedded_25:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Activity_Indicator.png\"\n.globl lumetra_embedded_25_end\nlumetra_embedded_25_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_25[], lumetra_embedded_25_end[];
// fdc2a69d12453ef3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_26\nlumetra_embedded_26:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Activity_Indicator_Still.png\"\n.globl lumetra_embedded_26_end\nlumetra_embedded_26_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_26[], lumetra_embedded_26_end[];
// 98473a50935ccccd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_27\nlumetra_embedded_27:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/BackgroundTile.png\"\n.globl lumetra_embedded_27_end\nlumetra_embedded_27_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_27[], lumetra_embedded_27_end[];
// f26e16acd10478f5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_28\nlumetra_embedded_28:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/bar_top-shadow.png\"\n.globl lumetra_embedded_28_end\nlumetra_embedded_28_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_28[], lumetra_embedded_28_end[];
// 8c19b8206c658729
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_29\nlumetra_embedded_29:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/BlueButton.png\"\n.globl lumetra_embedded_29_end\nlumetra_embedded_29_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_29[], lumetra_embedded_29_end[];
// e2265cc1b953a0ac
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_30\nlumetra_embedded_30:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/BlueButtonDisabled.png\"\n.globl lumetra_embedded_30_end\nlumetra_embedded_30_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_30[], lumetra_embedded_30_end[];
// ab260404055ae3e8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_31\nlumetra_embedded_31:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/box_big.png\"\n.globl lumetra_embedded_31_end\nlumetra_embedded_31_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_31[], lumetra_embedded_31_end[];
// 6e05b5bc46fc9180
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_32\nlumetra_embedded_32:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/box_big_drag_here.png\"\n.globl lumetra_embedded_32_end\nlumetra_embedded_32_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_32[], lumetra_embedded_32_end[];
// 26f676e853115cac
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_33\nlumetra_embedded_33:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/box_small.png\"\n.globl lumetra_embedded_33_end\nlumetra_embedded_33_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_33[], lumetra_embedded_33_end[];
// 9d5417643996cae0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_34\nlumetra_embedded_34:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/breaker-bar.png\"\n.globl lumetra_embedded_34_end\nlumetra_embedded_34_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_34[], lumetra_embedded_34_end[];
// 895baa73d814c316
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_35\nlumetra_embedded_35:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/breaker-bar_share.png\"\n.globl lumetra_embedded_35_end\nlumetra_embedded_35_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_35[], lumetra_embedded_35_end[];
// 47b0efff191b8402
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_36\nlumetra_embedded_36:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar.png\"\n.globl lumetra_embedded_36_end\nlumetra_embedded_36_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_36[], lumetra_embedded_36_end[];
// dd0551104e6eadfd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_37\nlumetra_embedded_37:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-active.png\"\n.globl lumetra_embedded_37_end\nlumetra_embedded_37_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_37[], lumetra_embedded_37_end[];
// dd0551104e6eadfd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_38\nlumetra_embedded_38:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-active_mac.png\"\n.globl lumetra_embedded_38_end\nlumetra_embedded_38_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_38[], lumetra_embedded_38_end[];
// dd0551104e6eadfd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_39\nlumetra_embedded_39:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-active_mac_multi.png\"\n.globl lumetra_embedded_39_end\nlumetra_embedded_39_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_39[], lumetra_embedded_39_end[];
// 9160ca6deef0f0bb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_40\nlumetra_embedded_40:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-l.png\"\n.globl lumetra_embedded_40_end\nlumetra_embedded_40_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_40[], lumetra_embedded_40_end[];
// 8117d628f9ce7e34
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_41\nlumetra_embedded_41:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-l-active.png\"\n.globl lumetra_embedded_41_end\nlumetra_embedded_41_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_41[], lumetra_embedded_41_end[];
// 8117d628f9ce7e34
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_42\nlumetra_embedded_42:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-l-active_mac.png\"\n.globl lumetra_embedded_42_end\nlumetra_embedded_42_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_42[], lumetra_embedded_42_end[];
// 8117d628f9ce7e34
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_43\nlumetra_embedded_43:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-l-active_mac_multi.png\"\n.globl lumetra_embedded_43_end\nlumetra_embedded_43_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_43[], lumetra_embedded_43_end[];
// 9160ca6deef0f0bb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_44\nlumetra_embedded_44:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-l_mac.png\"\n.globl lumetra_embedded_44_end\nlumetra_embedded_44_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_44[], lumetra_embedded_44_end[];
// 9160ca6deef0f0bb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_45\nlumetra_embedded_45:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-l_mac_multi.png\"\n.globl lumetra_embedded_45_end\nlumetra_embedded_45_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_45[], lumetra_embedded_45_end[];
// e1699a8d40d7edbd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_46\nlumetra_embedded_46:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-r.png\"\n.globl lumetra_embedded_46_end\nlumetra_embedded_46_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_46[], lumetra_embedded_46_end[];
// 8cf0608a015cf02c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_47\nlumetra_embedded_47:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-r-active.png\"\n.globl lumetra_embedded_47_end\nlumetra_embedded_47_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_47[], lumetra_embedded_47_end[];
// 8cf0608a015cf02c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_48\nlumetra_embedded_48:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-r-active_mac.png\"\n.globl lumetra_embedded_48_end\nlumetra_embedded_48_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_48[], lumetra_embedded_48_end[];
// e1699a8d40d7edbd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_49\nlumetra_embedded_49:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-r_mac.png\"\n.globl lumetra_embedded_49_end\nlumetra_embedded_49_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_49[], lumetra_embedded_49_end[];
// a5c201c5bf89ccc1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_50\nlumetra_embedded_50:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-stretch.png\"\n.globl lumetra_embedded_50_end\nlumetra_embedded_50_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_50[], lumetra_embedded_50_end[];
// a5c201c5bf89ccc1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_51\nlumetra_embedded_51:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-stretch_mac.png\"\n.globl lumetra_embedded_51_end\nlumetra_embedded_51_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_51[], lumetra_embedded_51_end[];
// a5c201c5bf89ccc1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_52\nlumetra_embedded_52:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar-stretch_mac_multiApps.png\"\n.globl lumetra_embedded_52_end\nlumetra_embedded_52_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_52[], lumetra_embedded_52_end[];
// 47b0efff191b8402
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_53\nlumetra_embedded_53:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar_mac.png\"\n.globl lumetra_embedded_53_end\nlumetra_embedded_53_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_53[], lumetra_embedded_53_end[];
// 47b0efff191b8402
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_54\nlumetra_embedded_54:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-style-bar_mac_multi.png\"\n.globl lumetra_embedded_54_end\nlumetra_embedded_54_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_54[], lumetra_embedded_54_end[];
// 87d6110da42e5224
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_55\nlumetra_embedded_55:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_add_custom.png\"\n.globl lumetra_embedded_55_end\nlumetra_embedded_55_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_55[], lumetra_embedded_55_end[];
// 114ec2eca7cb2913
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_56\nlumetra_embedded_56:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_arrow_menu.png\"\n.globl lumetra_embedded_56_end\nlumetra_embedded_56_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_56[], lumetra_embedded_56_end[];
// 2756518159c86226
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_57\nlumetra_embedded_57:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_arrow_menu_down.png\"\n.globl lumetra_embedded_57_end\nlumetra_embedded_57_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_57[], lumetra_embedded_57_end[];
// b6f8f37cf12c0db1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_58\nlumetra_embedded_58:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_arrow_scroll_left.png\"\n.globl lumetra_embedded_58_end\nlumetra_embedded_58_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_58[], lumetra_embedded_58_end[];
// d3573690d4024aaa
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_59\nlumetra_embedded_59:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_arrow_scroll_left_down.png\"\n.globl lumetra_embedded_59_end\nlumetra_embedded_59_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_59[], lumetra_embedded_59_end[];
// 2ba1a08c6694c256
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_60\nlumetra_embedded_60:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_arrow_scroll_right.png\"\n.globl lumetra_embedded_60_end\nlumetra_embedded_60_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_60[], lumetra_embedded_60_end[];
// c2515b309c65f9f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_61\nlumetra_embedded_61:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_arrow_scroll_right_down.png\"\n.globl lumetra_embedded_61_end\nlumetra_embedded_61_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_61[], lumetra_embedded_61_end[];
// b8c7ade5b82b56a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_62\nlumetra_embedded_62:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-adjust-down_phone.png\"\n.globl lumetra_embedded_62_end\nlumetra_embedded_62_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_62[], lumetra_embedded_62_end[];
// e754dda97618a222
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_63\nlumetra_embedded_63:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-adjust_phone.png\"\n.globl lumetra_embedded_63_end\nlumetra_embedded_63_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_63[], lumetra_embedded_63_end[];
// 8b3d5b72d05c3437
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_64\nlumetra_embedded_64:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-get-down_phone.png\"\n.globl lumetra_embedded_64_end\nlumetra_embedded_64_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_64[], lumetra_embedded_64_end[];
// a9710843e58252c9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_65\nlumetra_embedded_65:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-get_phone.png\"\n.globl lumetra_embedded_65_end\nlumetra_embedded_65_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_65[], lumetra_embedded_65_end[];
// a9171a65897d6641
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_66\nlumetra_embedded_66:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-info.png\"\n.globl lumetra_embedded_66_end\nlumetra_embedded_66_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_66[], lumetra_embedded_66_end[];
// a6906c62d69e208a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_67\nlumetra_embedded_67:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-info_down.png\"\n.globl lumetra_embedded_67_end\nlumetra_embedded_67_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_67[], lumetra_embedded_67_end[];
// 128028c7ef39c13
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_68\nlumetra_embedded_68:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-orig-down_phone.png\"\n.globl lumetra_embedded_68_end\nlumetra_embedded_68_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_68[], lumetra_embedded_68_end[];
// 39e726ff415d4286
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_69\nlumetra_embedded_69:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-orig_phone.png\"\n.globl lumetra_embedded_69_end\nlumetra_embedded_69_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_69[], lumetra_embedded_69_end[];
// 2be6efeeaf016402
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_70\nlumetra_embedded_70:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-reset-down_phone.png\"\n.globl lumetra_embedded_70_end\nlumetra_embedded_70_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_70[], lumetra_embedded_70_end[];
// b26e8d242795973f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_71\nlumetra_embedded_71:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-reset_phone.png\"\n.globl lumetra_embedded_71_end\nlumetra_embedded_71_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_71[], lumetra_embedded_71_end[];
// a561346543e93712
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_72\nlumetra_embedded_72:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-save-down_phone.png\"\n.globl lumetra_embedded_72_end\nlumetra_embedded_72_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_72[], lumetra_embedded_72_end[];
// 415b537a192c5608
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_73\nlumetra_embedded_73:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-save_phone.png\"\n.globl lumetra_embedded_73_end\nlumetra_embedded_73_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_73[], lumetra_embedded_73_end[];
// 2aaedf1427ca342b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_74\nlumetra_embedded_74:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-style-down_phone.png\"\n.globl lumetra_embedded_74_end\nlumetra_embedded_74_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_74[], lumetra_embedded_74_end[];
// 16c7223a81871377
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_75\nlumetra_embedded_75:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b-style_phone.png\"\n.globl lumetra_embedded_75_end\nlumetra_embedded_75_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_75[], lumetra_embedded_75_end[];
// f0ca3ae6607160d3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_76\nlumetra_embedded_76:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b_share-phone.png\"\n.globl lumetra_embedded_76_end\nlumetra_embedded_76_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_76[], lumetra_embedded_76_end[];
// 7101e1b5fa0e66d7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_77\nlumetra_embedded_77:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_b_share_phone_down.png\"\n.globl lumetra_embedded_77_end\nlumetra_embedded_77_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_77[], lumetra_embedded_77_end[];
// 2cbe8d0dedfb408f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_78\nlumetra_embedded_78:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_blk-dialog-long.png\"\n.globl lumetra_embedded_78_end\nlumetra_embedded_78_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_78[], lumetra_embedded_78_end[];
// 5917e583425a7495
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_79\nlumetra_embedded_79:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_blk-dialog-long-down.png\"\n.globl lumetra_embedded_79_end\nlumetra_embedded_79_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_79[], lumetra_embedded_79_end[];
// 47eb0d9871dca5bc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_80\nlumetra_embedded_80:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_blk-dialog-r.png\"\n.globl lumetra_embedded_80_end\nlumetra_embedded_80_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_80[], lumetra_embedded_80_end[];
// e9d857bd7bd924f6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_81\nlumetra_embedded_81:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_blk-dialog-r-down.png\"\n.globl lumetra_embedded_81_end\nlumetra_embedded_81_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_81[], lumetra_embedded_81_end[];
// 59d807ca6b6be89d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_82\nlumetra_embedded_82:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_blu-dialog-r.png\"\n.globl lumetra_embedded_82_end\nlumetra_embedded_82_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_82[], lumetra_embedded_82_end[];
// 871c099c3b14d479
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_83\nlumetra_embedded_83:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_blu-dialog-r-down.png\"\n.globl lumetra_embedded_83_end\nlumetra_embedded_83_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_83[], lumetra_embedded_83_end[];
// b2f0b9861548efe7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_84\nlumetra_embedded_84:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_clone.png\"\n.globl lumetra_embedded_84_end\nlumetra_embedded_84_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_84[], lumetra_embedded_84_end[];
// c5566ca880ce6cf2
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_85\nlumetra_embedded_85:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_close.png\"\n.globl lumetra_embedded_85_end\nlumetra_embedded_85_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_85[], lumetra_embedded_85_end[];
// 92071b18a4d1c7b9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_86\nlumetra_embedded_86:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_edit.png\"\n.globl lumetra_embedded_86_end\nlumetra_embedded_86_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_86[], lumetra_embedded_86_end[];
// e018ac9e4b9cd321
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_87\nlumetra_embedded_87:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_edit_crop_phone.png\"\n.globl lumetra_embedded_87_end\nlumetra_embedded_87_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_87[], lumetra_embedded_87_end[];
// bb9d777b54da0cee
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_88\nlumetra_embedded_88:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_edit_crop_phone_down.png\"\n.globl lumetra_embedded_88_end\nlumetra_embedded_88_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_88[], lumetra_embedded_88_end[];
// dc0ba9852c62efa7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_89\nlumetra_embedded_89:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_favorite.png\"\n.globl lumetra_embedded_89_end\nlumetra_embedded_89_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_89[], lumetra_embedded_89_end[];
// a4295048b1b83f8f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_90\nlumetra_embedded_90:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_favorite_active.png\"\n.globl lumetra_embedded_90_end\nlumetra_embedded_90_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_90[], lumetra_embedded_90_end[];
// d147375ff7857395
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_91\nlumetra_embedded_91:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_iphone-dialog.png\"\n.globl lumetra_embedded_91_end\nlumetra_embedded_91_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_91[], lumetra_embedded_91_end[];
// 32fd3c2fc3a05851
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_92\nlumetra_embedded_92:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_iphone-dialog-down.png\"\n.globl lumetra_embedded_92_end\nlumetra_embedded_92_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_92[], lumetra_embedded_92_end[];
// bc445adeb0ed21b6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_93\nlumetra_embedded_93:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_lock.png\"\n.globl lumetra_embedded_93_end\nlumetra_embedded_93_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_93[], lumetra_embedded_93_end[];
// ec95739e13290402
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_94\nlumetra_embedded_94:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_orig_phone.png\"\n.globl lumetra_embedded_94_end\nlumetra_embedded_94_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_94[], lumetra_embedded_94_end[];
// aab962e154bb4bb4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_95\nlumetra_embedded_95:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_orig_phone-down.png\"\n.globl lumetra_embedded_95_end\nlumetra_embedded_95_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_95[], lumetra_embedded_95_end[];
// a586b64bf06684b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_96\nlumetra_embedded_96:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_randcolor.png\"\n.globl lumetra_embedded_96_end\nlumetra_embedded_96_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_96[], lumetra_embedded_96_end[];
// 3db248b947a1e655
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_97\nlumetra_embedded_97:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_randcolor_active.png\"\n.globl lumetra_embedded_97_end\nlumetra_embedded_97_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_97[], lumetra_embedded_97_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_98\nlumetra_embedded_98:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_randomize_phone.png\"\n.globl lumetra_embedded_98_end\nlumetra_embedded_98_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_98[], lumetra_embedded_98_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_99\nlumetra_embedded_99:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_randomize_phone-down.png\"\n.globl lumetra_embedded_99_end\nlumetra_embedded_99_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_99[], lumetra_embedded_99_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_100\nlumetra_embedded_100:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_reset.png\"\n.globl lumetra_embedded_100_end\nlumetra_embedded_100_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_100[], lumetra_embedded_100_end[];
// 8628f0b85f226ead
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_101\nlumetra_embedded_101:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_tool.png\"\n.globl lumetra_embedded_101_end\nlumetra_embedded_101_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_101[], lumetra_embedded_101_end[];
// 8628f0b85f226ead
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_102\nlumetra_embedded_102:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_tool-clear.png\"\n.globl lumetra_embedded_102_end\nlumetra_embedded_102_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_102[], lumetra_embedded_102_end[];
// eda8e7103cbb5be7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_103\nlumetra_embedded_103:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_tool-down.png\"\n.globl lumetra_embedded_103_end\nlumetra_embedded_103_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_103[], lumetra_embedded_103_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_104\nlumetra_embedded_104:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_undo_phone.png\"\n.globl lumetra_embedded_104_end\nlumetra_embedded_104_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_104[], lumetra_embedded_104_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_105\nlumetra_embedded_105:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_undo_phone-down.png\"\n.globl lumetra_embedded_105_end\nlumetra_embedded_105_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_105[], lumetra_embedded_105_end[];
// eeca236174b930a1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_106\nlumetra_embedded_106:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_unlock.png\"\n.globl lumetra_embedded_106_end\nlumetra_embedded_106_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_106[], lumetra_embedded_106_end[];
// e96197a82d61eef9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_107\nlumetra_embedded_107:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_zoom_phone.png\"\n.globl lumetra_embedded_107_end\nlumetra_embedded_107_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_107[], lumetra_embedded_107_end[];
// ce30d1e17743286f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_108\nlumetra_embedded_108:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_zoom_phone_down.png\"\n.globl lumetra_embedded_108_end\nlumetra_embedded_108_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_108[], lumetra_embedded_108_end[];
// 80ea36c898f8a3b3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_109\nlumetra_embedded_109:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Center.png\"\n.globl lumetra_embedded_109_end\nlumetra_embedded_109_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_109[], lumetra_embedded_109_end[];
// cfdb0e861906774f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_110\nlumetra_embedded_110:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Center_Active.png\"\n.globl lumetra_embedded_110_end\nlumetra_embedded_110_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_110[], lumetra_embedded_110_end[];
// ffcfe0e3fd3d85ea
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_111\nlumetra_embedded_111:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Cyan_Center.png\"\n.globl lumetra_embedded_111_end\nlumetra_embedded_111_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_111[], lumetra_embedded_111_end[];
// 9a41f080f2a2b733
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_112\nlumetra_embedded_112:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Cyan_Center_Active.png\"\n.globl lumetra_embedded_112_end\nlumetra_embedded_112_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_112[], lumetra_embedded_112_end[];
// 349896e38e9c45d9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_113\nlumetra_embedded_113:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Cyan_Left.png\"\n.globl lumetra_embedded_113_end\nlumetra_embedded_113_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_113[], lumetra_embedded_113_end[];
// 77751439bc9f66ad
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_114\nlumetra_embedded_114:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Cyan_Left_Active.png\"\n.globl lumetra_embedded_114_end\nlumetra_embedded_114_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_114[], lumetra_embedded_114_end[];
// cbd0c9f01d81909f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_115\nlumetra_embedded_115:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Cyan_Right.png\"\n.globl lumetra_embedded_115_end\nlumetra_embedded_115_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_115[], lumetra_embedded_115_end[];
// 39420e045028713f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_116\nlumetra_embedded_116:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Cyan_Right_Active.png\"\n.globl lumetra_embedded_116_end\nlumetra_embedded_116_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_116[], lumetra_embedded_116_end[];
// 1efe98ec4d7ce793
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_117\nlumetra_embedded_117:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Left.png\"\n.globl lumetra_embedded_117_end\nlumetra_embedded_117_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_117[], lumetra_embedded_117_end[];
// c83738d8563e919e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_118\nlumetra_embedded_118:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Left_Active.png\"\n.globl lumetra_embedded_118_end\nlumetra_embedded_118_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_118[], lumetra_embedded_118_end[];
// b5c8d08ed1fe2172
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_119\nlumetra_embedded_119:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Right.png\"\n.globl lumetra_embedded_119_end\nlumetra_embedded_119_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_119[], lumetra_embedded_119_end[];
// 2e3de6288223cc44
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_120\nlumetra_embedded_120:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Button_Right_Active.png\"\n.globl lumetra_embedded_120_end\nlumetra_embedded_120_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_120[], lumetra_embedded_120_end[];
// 26de0316845b44b5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_121\nlumetra_embedded_121:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/buttonArrowR.png\"\n.globl lumetra_embedded_121_end\nlumetra_embedded_121_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_121[], lumetra_embedded_121_end[];
// ef7f038a98090281
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_122\nlumetra_embedded_122:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/buttonArrowR-down.png\"\n.globl lumetra_embedded_122_end\nlumetra_embedded_122_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_122[], lumetra_embedded_122_end[];
// 6bbaff0fdf854c7b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_123\nlumetra_embedded_123:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/buttonArrowR-hover.png\"\n.globl lumetra_embedded_123_end\nlumetra_embedded_123_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_123[], lumetra_embedded_123_end[];
// fb725b547a7e005c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_124\nlumetra_embedded_124:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/check_box_circle_active.png\"\n.globl lumetra_embedded_124_end\nlumetra_embedded_124_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_124[], lumetra_embedded_124_end[];
// 1c7a4ac72f0b3bba
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_125\nlumetra_embedded_125:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/check_box_circle_inactive.png\"\n.globl lumetra_embedded_125_end\nlumetra_embedded_125_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_125[], lumetra_embedded_125_end[];
// 2bad74a97ff3b24a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_126\nlumetra_embedded_126:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/check_box_square_active.png\"\n.globl lumetra_embedded_126_end\nlumetra_embedded_126_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_126[], lumetra_embedded_126_end[];
// 26cc660f818abfcc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_127\nlumetra_embedded_127:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/check_box_square_inactive.png\"\n.globl lumetra_embedded_127_end\nlumetra_embedded_127_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_127[], lumetra_embedded_127_end[];
// ba888d1ef53f664e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_128\nlumetra_embedded_128:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/crop-circle-l.l.png\"\n.globl lumetra_embedded_128_end\nlumetra_embedded_128_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_128[], lumetra_embedded_128_end[];
// ba888d1ef53f664e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_129\nlumetra_embedded_129:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/crop-circle-l.r.png\"\n.globl lumetra_embedded_129_end\nlumetra_embedded_129_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_129[], lumetra_embedded_129_end[];
// ba888d1ef53f664e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_130\nlumetra_embedded_130:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/crop-circle-u.l.png\"\n.globl lumetra_embedded_130_end\nlumetra_embedded_130_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_130[], lumetra_embedded_130_end[];
// ba888d1ef53f664e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_131\nlumetra_embedded_131:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/crop-circle-u.r.png\"\n.globl lumetra_embedded_131_end\nlumetra_embedded_131_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_131[], lumetra_embedded_131_end[];
// 59beddf7f2ededc5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_132\nlumetra_embedded_132:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/doc_shadow-cntr-B.png\"\n.globl lumetra_embedded_132_end\nlumetra_embedded_132_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_132[], lumetra_embedded_132_end[];
// b277b9be06afe258
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_133\nlumetra_embedded_133:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/doc_shadow-cntr-L.png\"\n.globl lumetra_embedded_133_end\nlumetra_embedded_133_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_133[], lumetra_embedded_133_end[];
// b373d120547530d5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_134\nlumetra_embedded_134:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/doc_shadow-cntr-R.png\"\n.globl lumetra_embedded_134_end\nlumetra_embedded_134_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_134[], lumetra_embedded_134_end[];
// cdf7c9178a631d6a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_135\nlumetra_embedded_135:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/doc_shadow-cntr-T.png\"\n.globl lumetra_embedded_135_end\nlumetra_embedded_135_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_135[], lumetra_embedded_135_end[];
// b277b9be06afe258
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_136\nlumetra_embedded_136:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/doc_shadow-low-L.png\"\n.globl lumetra_embedded_136_end\nlumetra_embedded_136_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_136[], lumetra_embedded_136_end[];
// b373d120547530d5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_137\nlumetra_embedded_137:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/doc_shadow-low-R.png\"\n.globl lumetra_embedded_137_end\nlumetra_embedded_137_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_137[], lumetra_embedded_137_end[];
// b277b9be06afe258
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_138\nlumetra_embedded_138:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/doc_shadow-up-L.png\"\n.globl lumetra_embedded_138_end\nlumetra_embedded_138_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_138[], lumetra_embedded_138_end[];
// b373d120547530d5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_139\nlumetra_embedded_139:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/doc_shadow-up-R.png\"\n.globl lumetra_embedded_139_end\nlumetra_embedded_139_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_139[], lumetra_embedded_139_end[];
// 932bdd55c97e148a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_140\nlumetra_embedded_140:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/drag-image-here.png\"\n.globl lumetra_embedded_140_end\nlumetra_embedded_140_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_140[], lumetra_embedded_140_end[];
// c8823adf97331f34
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_141\nlumetra_embedded_141:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/drag-image-here_smaller.png\"\n.globl lumetra_embedded_141_end\nlumetra_embedded_141_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_141[], lumetra_embedded_141_end[];
// e59af73b7f3640a3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_142\nlumetra_embedded_142:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Ellipse_New_Toolbar.png\"\n.globl lumetra_embedded_142_end\nlumetra_embedded_142_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_142[], lumetra_embedded_142_end[];
// ac413e8ec005de72
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_143\nlumetra_embedded_143:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Ellipse_New_Toolbar_Active.png\"\n.globl lumetra_embedded_143_end\nlumetra_embedded_143_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_143[], lumetra_embedded_143_end[];
// 6d9cb3880ea2cec8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_144\nlumetra_embedded_144:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/eyedropper_cursor.png\"\n.globl lumetra_embedded_144_end\nlumetra_embedded_144_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_144[], lumetra_embedded_144_end[];
// d985240f41dcb924
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_145\nlumetra_embedded_145:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/get-photo.png\"\n.globl lumetra_embedded_145_end\nlumetra_embedded_145_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_145[], lumetra_embedded_145_end[];
// e7102fa4472d827f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_146\nlumetra_embedded_146:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/get-photo-down.png\"\n.globl lumetra_embedded_146_end\nlumetra_embedded_146_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_146[], lumetra_embedded_146_end[];
// e46ca05eee1332cc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_147\nlumetra_embedded_147:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/getPhotoLabel.png\"\n.globl lumetra_embedded_147_end\nlumetra_embedded_147_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_147[], lumetra_embedded_147_end[];
// de10bfc3abdc7cce
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_148\nlumetra_embedded_148:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/HueSelection.png\"\n.globl lumetra_embedded_148_end\nlumetra_embedded_148_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_148[], lumetra_embedded_148_end[];
// a46b397de251dd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_149\nlumetra_embedded_149:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon-original.png\"\n.globl lumetra_embedded_149_end\nlumetra_embedded_149_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_149[], lumetra_embedded_149_end[];
// 9aa086e3d608690f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_150\nlumetra_embedded_150:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon-original-down.png\"\n.globl lumetra_embedded_150_end\nlumetra_embedded_150_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_150[], lumetra_embedded_150_end[];
// 6622fbf6d3f39c1b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_151\nlumetra_embedded_151:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon-random.png\"\n.globl lumetra_embedded_151_end\nlumetra_embedded_151_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_151[], lumetra_embedded_151_end[];
// 3197cd5c26f034bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_152\nlumetra_embedded_152:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon-random-down.png\"\n.globl lumetra_embedded_152_end\nlumetra_embedded_152_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_152[], lumetra_embedded_152_end[];
// ae4f8918264c41e6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_153\nlumetra_embedded_153:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_add-Horz.png\"\n.globl lumetra_embedded_153_end\nlumetra_embedded_153_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_153[], lumetra_embedded_153_end[];
// b1a793bb70d4f1d1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_154\nlumetra_embedded_154:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_add-Horz-active.png\"\n.globl lumetra_embedded_154_end\nlumetra_embedded_154_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_154[], lumetra_embedded_154_end[];
// ae4f8918264c41e6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_155\nlumetra_embedded_155:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_add-photo.png\"\n.globl lumetra_embedded_155_end\nlumetra_embedded_155_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_155[], lumetra_embedded_155_end[];
// b1a793bb70d4f1d1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_156\nlumetra_embedded_156:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_add-photo_active.png\"\n.globl lumetra_embedded_156_end\nlumetra_embedded_156_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_156[], lumetra_embedded_156_end[];
// 136ca3bc103f3f7f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_157\nlumetra_embedded_157:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_add-tile.png\"\n.globl lumetra_embedded_157_end\nlumetra_embedded_157_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_157[], lumetra_embedded_157_end[];
// 7611073d814d888c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_158\nlumetra_embedded_158:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_add-tile_active.png\"\n.globl lumetra_embedded_158_end\nlumetra_embedded_158_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_158[], lumetra_embedded_158_end[];
// ae4f8918264c41e6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_159\nlumetra_embedded_159:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_add-Vert.png\"\n.globl lumetra_embedded_159_end\nlumetra_embedded_159_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_159[], lumetra_embedded_159_end[];
// b1a793bb70d4f1d1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_160\nlumetra_embedded_160:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_add-Vert-active.png\"\n.globl lumetra_embedded_160_end\nlumetra_embedded_160_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_160[], lumetra_embedded_160_end[];
// 56ae7f5e16ab41f3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_161\nlumetra_embedded_161:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_adjust.png\"\n.globl lumetra_embedded_161_end\nlumetra_embedded_161_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_161[], lumetra_embedded_161_end[];
// 61fa678c16fe803e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_162\nlumetra_embedded_162:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_adjust2.png\"\n.globl lumetra_embedded_162_end\nlumetra_embedded_162_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_162[], lumetra_embedded_162_end[];
// 61fa678c16fe803e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_163\nlumetra_embedded_163:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_adjust2_active.png\"\n.globl lumetra_embedded_163_end\nlumetra_embedded_163_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_163[], lumetra_embedded_163_end[];
// 61fa678c16fe803e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_164\nlumetra_embedded_164:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_adjust_active.png\"\n.globl lumetra_embedded_164_end\nlumetra_embedded_164_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_164[], lumetra_embedded_164_end[];
// 3197cd5c26f034bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_165\nlumetra_embedded_165:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_append_preset_active.png\"\n.globl lumetra_embedded_165_end\nlumetra_embedded_165_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_165[], lumetra_embedded_165_end[];
// 78e57f1db5bf2377
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_166\nlumetra_embedded_166:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_border.png\"\n.globl lumetra_embedded_166_end\nlumetra_embedded_166_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_166[], lumetra_embedded_166_end[];
// 3e63d8e1a19cb40f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_167\nlumetra_embedded_167:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_border_active.png\"\n.globl lumetra_embedded_167_end\nlumetra_embedded_167_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_167[], lumetra_embedded_167_end[];
// 4948ce8e93902003
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_168\nlumetra_embedded_168:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush.png\"\n.globl lumetra_embedded_168_end\nlumetra_embedded_168_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_168[], lumetra_embedded_168_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_169\nlumetra_embedded_169:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush-on.png\"\n.globl lumetra_embedded_169_end\nlumetra_embedded_169_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_169[], lumetra_embedded_169_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_170\nlumetra_embedded_170:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush-on_active.png\"\n.globl lumetra_embedded_170_end\nlumetra_embedded_170_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_170[], lumetra_embedded_170_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_171\nlumetra_embedded_171:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush_active.png\"\n.globl lumetra_embedded_171_end\nlumetra_embedded_171_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_171[], lumetra_embedded_171_end[];
// 4948ce8e93902003
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_172\nlumetra_embedded_172:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush_orig.png\"\n.globl lumetra_embedded_172_end\nlumetra_embedded_172_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_172[], lumetra_embedded_172_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_173\nlumetra_embedded_173:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush_orig_active.png\"\n.globl lumetra_embedded_173_end\nlumetra_embedded_173_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_173[], lumetra_embedded_173_end[];
// 4948ce8e93902003
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_174\nlumetra_embedded_174:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush_paint.png\"\n.globl lumetra_embedded_174_end\nlumetra_embedded_174_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_174[], lumetra_embedded_174_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_175\nlumetra_embedded_175:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush_paint_active.png\"\n.globl lumetra_embedded_175_end\nlumetra_embedded_175_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_175[], lumetra_embedded_175_end[];
// 4948ce8e93902003
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_176\nlumetra_embedded_176:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush_restore.png\"\n.globl lumetra_embedded_176_end\nlumetra_embedded_176_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_176[], lumetra_embedded_176_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_177\nlumetra_embedded_177:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brush_restore_active.png\"\n.globl lumetra_embedded_177_end\nlumetra_embedded_177_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_177[], lumetra_embedded_177_end[];
// 4948ce8e93902003
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_178\nlumetra_embedded_178:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brushcolor.png\"\n.globl lumetra_embedded_178_end\nlumetra_embedded_178_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_178[], lumetra_embedded_178_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_179\nlumetra_embedded_179:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_brushcolor_active.png\"\n.globl lumetra_embedded_179_end\nlumetra_embedded_179_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_179[], lumetra_embedded_179_end[];
// bbcbfb353ab3c154
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_180\nlumetra_embedded_180:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_clear-photo.png\"\n.globl lumetra_embedded_180_end\nlumetra_embedded_180_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_180[], lumetra_embedded_180_end[];
// e424a0771a5591f5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_181\nlumetra_embedded_181:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_clear-photo-active.png\"\n.globl lumetra_embedded_181_end\nlumetra_embedded_181_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_181[], lumetra_embedded_181_end[];
// aed08bae617f802e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_182\nlumetra_embedded_182:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_cloud.png\"\n.globl lumetra_embedded_182_end\nlumetra_embedded_182_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_182[], lumetra_embedded_182_end[];
// bbae0d156881acfe
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_183\nlumetra_embedded_183:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_cloud_active.png\"\n.globl lumetra_embedded_183_end\nlumetra_embedded_183_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_183[], lumetra_embedded_183_end[];
// 9b5d9375dee0964
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_184\nlumetra_embedded_184:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_colorpalette.png\"\n.globl lumetra_embedded_184_end\nlumetra_embedded_184_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_184[], lumetra_embedded_184_end[];
// 9b5d9375dee0964
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_185\nlumetra_embedded_185:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_colorpalette_active.png\"\n.globl lumetra_embedded_185_end\nlumetra_embedded_185_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_185[], lumetra_embedded_185_end[];
// 8c2acf47d15f8915
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_186\nlumetra_embedded_186:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_diagnol.png\"\n.globl lumetra_embedded_186_end\nlumetra_embedded_186_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_186[], lumetra_embedded_186_end[];
// 993dd9beb1edce46
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_187\nlumetra_embedded_187:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_diagnol_active.png\"\n.globl lumetra_embedded_187_end\nlumetra_embedded_187_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_187[], lumetra_embedded_187_end[];
// bbcbfb353ab3c154
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_188\nlumetra_embedded_188:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_diagnol_delete.png\"\n.globl lumetra_embedded_188_end\nlumetra_embedded_188_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_188[], lumetra_embedded_188_end[];
// e424a0771a5591f5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_189\nlumetra_embedded_189:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_diagnol_delete_active.png\"\n.globl lumetra_embedded_189_end\nlumetra_embedded_189_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_189[], lumetra_embedded_189_end[];
// 30ef8fcbf29ea3ed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_190\nlumetra_embedded_190:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_duplicate.png\"\n.globl lumetra_embedded_190_end\nlumetra_embedded_190_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_190[], lumetra_embedded_190_end[];
// 475fed73f839484c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_191\nlumetra_embedded_191:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_duplicate_active.png\"\n.globl lumetra_embedded_191_end\nlumetra_embedded_191_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_191[], lumetra_embedded_191_end[];
// 56ae7f5e16ab41f3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_192\nlumetra_embedded_192:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_effect_blackwhite.png\"\n.globl lumetra_embedded_192_end\nlumetra_embedded_192_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_192[], lumetra_embedded_192_end[];
// 61fa678c16fe803e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_193\nlumetra_embedded_193:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_effect_blackwhite_active.png\"\n.globl lumetra_embedded_193_end\nlumetra_embedded_193_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_193[], lumetra_embedded_193_end[];
// 56ae7f5e16ab41f3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_194\nlumetra_embedded_194:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_effect_luminescent.png\"\n.globl lumetra_embedded_194_end\nlumetra_embedded_194_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_194[], lumetra_embedded_194_end[];
// 61fa678c16fe803e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_195\nlumetra_embedded_195:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_effect_luminescent_active.png\"\n.globl lumetra_embedded_195_end\nlumetra_embedded_195_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_195[], lumetra_embedded_195_end[];
// 56ae7f5e16ab41f3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_196\nlumetra_embedded_196:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_effect_vintage.png\"\n.globl lumetra_embedded_196_end\nlumetra_embedded_196_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_196[], lumetra_embedded_196_end[];
// 61fa678c16fe803e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_197\nlumetra_embedded_197:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_effect_vintage_active.png\"\n.globl lumetra_embedded_197_end\nlumetra_embedded_197_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_197[], lumetra_embedded_197_end[];
// 319c037750508037
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_198\nlumetra_embedded_198:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_eraser.png\"\n.globl lumetra_embedded_198_end\nlumetra_embedded_198_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_198[], lumetra_embedded_198_end[];
// 86acd8f20f553867
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_199\nlumetra_embedded_199:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_eraser_active.png\"\n.globl lumetra_embedded_199_end\nlumetra_embedded_199_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_199[], lumetra_embedded_199_end[];
// 6b2ebd414d57b330
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_200\nlumetra_embedded_200:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_eye-dropper.png\"\n.globl lumetra_embedded_200_end\nlumetra_embedded_200_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_200[], lumetra_embedded_200_end[];
// 579c2860e64234b9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_201\nlumetra_embedded_201:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_eye-dropper_active.png\"\n.globl lumetra_embedded_201_end\nlumetra_embedded_201_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_201[], lumetra_embedded_201_end[];
// a5ed6c0f8b77238d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_202\nlumetra_embedded_202:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_funobject.png\"\n.globl lumetra_embedded_202_end\nlumetra_embedded_202_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_202[], lumetra_embedded_202_end[];
// 8f097be06d82222
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_203\nlumetra_embedded_203:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_funobject_active.png\"\n.globl lumetra_embedded_203_end\nlumetra_embedded_203_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_203[], lumetra_embedded_203_end[];
// 78e57f1db5bf2377
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_204\nlumetra_embedded_204:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_hallows.png\"\n.globl lumetra_embedded_204_end\nlumetra_embedded_204_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_204[], lumetra_embedded_204_end[];
// 3e63d8e1a19cb40f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_205\nlumetra_embedded_205:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_hallows_active.png\"\n.globl lumetra_embedded_205_end\nlumetra_embedded_205_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_205[], lumetra_embedded_205_end[];
// 920f8bcb9c88bc8a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_206\nlumetra_embedded_206:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_holiday.png\"\n.globl lumetra_embedded_206_end\nlumetra_embedded_206_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_206[], lumetra_embedded_206_end[];
// 21fc0ac91a32a31f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_207\nlumetra_embedded_207:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_holiday_active.png\"\n.globl lumetra_embedded_207_end\nlumetra_embedded_207_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_207[], lumetra_embedded_207_end[];
// a9ffeea1976e422f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_208\nlumetra_embedded_208:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_home.png\"\n.globl lumetra_embedded_208_end\nlumetra_embedded_208_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_208[], lumetra_embedded_208_end[];
// a44b7ae08865bb84
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_209\nlumetra_embedded_209:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_home_active.png\"\n.globl lumetra_embedded_209_end\nlumetra_embedded_209_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_209[], lumetra_embedded_209_end[];
// 6371b57fa9ccac4a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_210\nlumetra_embedded_210:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_info.png\"\n.globl lumetra_embedded_210_end\nlumetra_embedded_210_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_210[], lumetra_embedded_210_end[];
// c91608176aaa89a7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_211\nlumetra_embedded_211:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_info_active.png\"\n.globl lumetra_embedded_211_end\nlumetra_embedded_211_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_211[], lumetra_embedded_211_end[];
// a46b397de251dd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_212\nlumetra_embedded_212:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_invert.png\"\n.globl lumetra_embedded_212_end\nlumetra_embedded_212_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_212[], lumetra_embedded_212_end[];
// 9aa086e3d608690f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_213\nlumetra_embedded_213:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_invert_active.png\"\n.globl lumetra_embedded_213_end\nlumetra_embedded_213_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_213[], lumetra_embedded_213_end[];
// a497f313aca98d4a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_214\nlumetra_embedded_214:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_light.png\"\n.globl lumetra_embedded_214_end\nlumetra_embedded_214_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_214[], lumetra_embedded_214_end[];
// ec664cb1d183e77c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_215\nlumetra_embedded_215:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_light_active.png\"\n.globl lumetra_embedded_215_end\nlumetra_embedded_215_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_215[], lumetra_embedded_215_end[];
// 2da42da412265dd8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_216\nlumetra_embedded_216:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_light_add.png\"\n.globl lumetra_embedded_216_end\nlumetra_embedded_216_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_216[], lumetra_embedded_216_end[];
// b1a793bb70d4f1d1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_217\nlumetra_embedded_217:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_light_add_active.png\"\n.globl lumetra_embedded_217_end\nlumetra_embedded_217_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_217[], lumetra_embedded_217_end[];
// 1cec9d7e3913a7f2
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_218\nlumetra_embedded_218:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_light_delete.png\"\n.globl lumetra_embedded_218_end\nlumetra_embedded_218_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_218[], lumetra_embedded_218_end[];
// e424a0771a5591f5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_219\nlumetra_embedded_219:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_light_delete_active.png\"\n.globl lumetra_embedded_219_end\nlumetra_embedded_219_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_219[], lumetra_embedded_219_end[];
// 4f24fbc2fbf50402
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_220\nlumetra_embedded_220:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_lock.png\"\n.globl lumetra_embedded_220_end\nlumetra_embedded_220_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_220[], lumetra_embedded_220_end[];
// 5256692e963f597b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_221\nlumetra_embedded_221:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_overlay.png\"\n.globl lumetra_embedded_221_end\nlumetra_embedded_221_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_221[], lumetra_embedded_221_end[];
// cc6665b9af0e87fe
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_222\nlumetra_embedded_222:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_overlay_active.png\"\n.globl lumetra_embedded_222_end\nlumetra_embedded_222_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_222[], lumetra_embedded_222_end[];
// 2b0e4d4d6b64bd75
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_223\nlumetra_embedded_223:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_quor.png\"\n.globl lumetra_embedded_223_end\nlumetra_embedded_223_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_223[], lumetra_embedded_223_end[];
// ec376cc1306a999
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_224\nlumetra_embedded_224:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_quor_active.png\"\n.globl lumetra_embedded_224_end\nlumetra_embedded_224_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_224[], lumetra_embedded_224_end[];
// 6622fbf6d3f39c1b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_225\nlumetra_embedded_225:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_reset.png\"\n.globl lumetra_embedded_225_end\nlumetra_embedded_225_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_225[], lumetra_embedded_225_end[];
// 3197cd5c26f034bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_226\nlumetra_embedded_226:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_reset_active.png\"\n.globl lumetra_embedded_226_end\nlumetra_embedded_226_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_226[], lumetra_embedded_226_end[];
// f524f444a9794186
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_227\nlumetra_embedded_227:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_select-Horz.png\"\n.globl lumetra_embedded_227_end\nlumetra_embedded_227_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_227[], lumetra_embedded_227_end[];
// e5248ad604b96ab7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_228\nlumetra_embedded_228:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_select-Horz_active.png\"\n.globl lumetra_embedded_228_end\nlumetra_embedded_228_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_228[], lumetra_embedded_228_end[];
// 195cdab40f01176a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_229\nlumetra_embedded_229:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_select-Vert.png\"\n.globl lumetra_embedded_229_end\nlumetra_embedded_229_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_229[], lumetra_embedded_229_end[];
// d485932d15a52c5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_230\nlumetra_embedded_230:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_select-Vert-active.png\"\n.globl lumetra_embedded_230_end\nlumetra_embedded_230_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_230[], lumetra_embedded_230_end[];
// 8c2acf47d15f8915
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_231\nlumetra_embedded_231:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_selection.png\"\n.globl lumetra_embedded_231_end\nlumetra_embedded_231_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_231[], lumetra_embedded_231_end[];
// 993dd9beb1edce46
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_232\nlumetra_embedded_232:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_selection_active.png\"\n.globl lumetra_embedded_232_end\nlumetra_embedded_232_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_232[], lumetra_embedded_232_end[];
// 64948b7dfbabcce0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_233\nlumetra_embedded_233:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_selection_image.png\"\n.globl lumetra_embedded_233_end\nlumetra_embedded_233_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_233[], lumetra_embedded_233_end[];
// e2f3dbfef36a3034
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_234\nlumetra_embedded_234:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_selection_image_active.png\"\n.globl lumetra_embedded_234_end\nlumetra_embedded_234_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_234[], lumetra_embedded_234_end[];
// 4948ce8e93902003
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_235\nlumetra_embedded_235:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_smudge.png\"\n.globl lumetra_embedded_235_end\nlumetra_embedded_235_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_235[], lumetra_embedded_235_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_236\nlumetra_embedded_236:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_smudge-active.png\"\n.globl lumetra_embedded_236_end\nlumetra_embedded_236_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_236[], lumetra_embedded_236_end[];
// 4948ce8e93902003
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_237\nlumetra_embedded_237:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_smudge-erase.png\"\n.globl lumetra_embedded_237_end\nlumetra_embedded_237_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_237[], lumetra_embedded_237_end[];
// 1147d69266c188ca
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_238\nlumetra_embedded_238:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_smudge-erase-active.png\"\n.globl lumetra_embedded_238_end\nlumetra_embedded_238_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_238[], lumetra_embedded_238_end[];
// 920f8bcb9c88bc8a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_239\nlumetra_embedded_239:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_snowflake.png\"\n.globl lumetra_embedded_239_end\nlumetra_embedded_239_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_239[], lumetra_embedded_239_end[];
// 21fc0ac91a32a31f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_240\nlumetra_embedded_240:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_snowflake_active.png\"\n.globl lumetra_embedded_240_end\nlumetra_embedded_240_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_240[], lumetra_embedded_240_end[];
// da0fadcfa33590ab
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_241\nlumetra_embedded_241:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_spotlight.png\"\n.globl lumetra_embedded_241_end\nlumetra_embedded_241_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_241[], lumetra_embedded_241_end[];
// ec664cb1d183e77c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_242\nlumetra_embedded_242:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_spotlight_active.png\"\n.globl lumetra_embedded_242_end\nlumetra_embedded_242_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_242[], lumetra_embedded_242_end[];
// 8339b76ce7780bc5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_243\nlumetra_embedded_243:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_style.png\"\n.globl lumetra_embedded_243_end\nlumetra_embedded_243_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_243[], lumetra_embedded_243_end[];
// 6b2297153d626a30
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_244\nlumetra_embedded_244:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_style_active.png\"\n.globl lumetra_embedded_244_end\nlumetra_embedded_244_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_244[], lumetra_embedded_244_end[];
// 2b0e4d4d6b64bd75
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_245\nlumetra_embedded_245:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_swap.png\"\n.globl lumetra_embedded_245_end\nlumetra_embedded_245_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_245[], lumetra_embedded_245_end[];
// ec376cc1306a999
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_246\nlumetra_embedded_246:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_swap_active.png\"\n.globl lumetra_embedded_246_end\nlumetra_embedded_246_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_246[], lumetra_embedded_246_end[];
// 14eea476815c132e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_247\nlumetra_embedded_247:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_text.png\"\n.globl lumetra_embedded_247_end\nlumetra_embedded_247_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_247[], lumetra_embedded_247_end[];
// 81be10cc66712d0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_248\nlumetra_embedded_248:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_text_active.png\"\n.globl lumetra_embedded_248_end\nlumetra_embedded_248_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_248[], lumetra_embedded_248_end[];
// ae4f8918264c41e6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_249\nlumetra_embedded_249:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_text_add.png\"\n.globl lumetra_embedded_249_end\nlumetra_embedded_249_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_249[], lumetra_embedded_249_end[];
// b1a793bb70d4f1d1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_250\nlumetra_embedded_250:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_text_add_active.png\"\n.globl lumetra_embedded_250_end\nlumetra_embedded_250_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_250[], lumetra_embedded_250_end[];
// bbcbfb353ab3c154
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_251\nlumetra_embedded_251:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_text_delete.png\"\n.globl lumetra_embedded_251_end\nlumetra_embedded_251_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_251[], lumetra_embedded_251_end[];
// e424a0771a5591f5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_252\nlumetra_embedded_252:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_text_delete_active.png\"\n.globl lumetra_embedded_252_end\nlumetra_embedded_252_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_252[], lumetra_embedded_252_end[];
// 6745825817183869
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_253\nlumetra_embedded_253:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_texture.png\"\n.globl lumetra_embedded_253_end\nlumetra_embedded_253_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_253[], lumetra_embedded_253_end[];
// a4c3029373cb7a0e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_254\nlumetra_embedded_254:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_texture_active.png\"\n.globl lumetra_embedded_254_end\nlumetra_embedded_254_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_254[], lumetra_embedded_254_end[];
// 2b0e4d4d6b64bd75
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_255\nlumetra_embedded_255:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_to-back.png\"\n.globl lumetra_embedded_255_end\nlumetra_embedded_255_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_255[], lumetra_embedded_255_end[];
// ec376cc1306a999
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_256\nlumetra_embedded_256:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_to-back_active.png\"\n.globl lumetra_embedded_256_end\nlumetra_embedded_256_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_256[], lumetra_embedded_256_end[];
// 2b0e4d4d6b64bd75
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_257\nlumetra_embedded_257:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_to-front.png\"\n.globl lumetra_embedded_257_end\nlumetra_embedded_257_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_257[], lumetra_embedded_257_end[];
// ec376cc1306a999
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_258\nlumetra_embedded_258:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_to-front_active.png\"\n.globl lumetra_embedded_258_end\nlumetra_embedded_258_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_258[], lumetra_embedded_258_end[];
// ef58bb0aaeb5c062
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_259\nlumetra_embedded_259:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_unlock.png\"\n.globl lumetra_embedded_259_end\nlumetra_embedded_259_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_259[], lumetra_embedded_259_end[];
// 3fa7b5c91c4105e4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_260\nlumetra_embedded_260:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_vignette.png\"\n.globl lumetra_embedded_260_end\nlumetra_embedded_260_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_260[], lumetra_embedded_260_end[];
// d290b9f3cfccaa87
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_261\nlumetra_embedded_261:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_Mtab_vignette_active.png\"\n.globl lumetra_embedded_261_end\nlumetra_embedded_261_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_261[], lumetra_embedded_261_end[];
// 87308f61c42ce895
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_262\nlumetra_embedded_262:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_segment_color.png\"\n.globl lumetra_embedded_262_end\nlumetra_embedded_262_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_262[], lumetra_embedded_262_end[];
// 87308f61c42ce895
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_263\nlumetra_embedded_263:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_segment_color2.png\"\n.globl lumetra_embedded_263_end\nlumetra_embedded_263_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_263[], lumetra_embedded_263_end[];
// 4031b1b5a54d65d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_264\nlumetra_embedded_264:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_segment_embed.png\"\n.globl lumetra_embedded_264_end\nlumetra_embedded_264_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_264[], lumetra_embedded_264_end[];
// c4a47844ac1f11ea
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_265\nlumetra_embedded_265:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_segment_embed2.png\"\n.globl lumetra_embedded_265_end\nlumetra_embedded_265_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_265[], lumetra_embedded_265_end[];
// 30bb9a2f3c7f1df4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_266\nlumetra_embedded_266:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_segment_image.png\"\n.globl lumetra_embedded_266_end\nlumetra_embedded_266_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_266[], lumetra_embedded_266_end[];
// 6cc210f4c670af45
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_267\nlumetra_embedded_267:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_segment_image2.png\"\n.globl lumetra_embedded_267_end\nlumetra_embedded_267_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_267[], lumetra_embedded_267_end[];
// a5c9341757e3671
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_268\nlumetra_embedded_268:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_segment_paper.png\"\n.globl lumetra_embedded_268_end\nlumetra_embedded_268_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_268[], lumetra_embedded_268_end[];
// 2a74126ef0c4986d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_269\nlumetra_embedded_269:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_segment_paper2.png\"\n.globl lumetra_embedded_269_end\nlumetra_embedded_269_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_269[], lumetra_embedded_269_end[];
// 54197c4acb87b1ef
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_270\nlumetra_embedded_270:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab-adjust2.png\"\n.globl lumetra_embedded_270_end\nlumetra_embedded_270_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_270[], lumetra_embedded_270_end[];
// 54197c4acb87b1ef
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_271\nlumetra_embedded_271:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab-adjust2-active.png\"\n.globl lumetra_embedded_271_end\nlumetra_embedded_271_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_271[], lumetra_embedded_271_end[];
// 372547933a8f2748
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_272\nlumetra_embedded_272:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab-cloud.png\"\n.globl lumetra_embedded_272_end\nlumetra_embedded_272_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_272[], lumetra_embedded_272_end[];
// c08f9a0fc6612ce1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_273\nlumetra_embedded_273:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab-cloud-active.png\"\n.globl lumetra_embedded_273_end\nlumetra_embedded_273_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_273[], lumetra_embedded_273_end[];
// f7653612880595b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_274\nlumetra_embedded_274:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab-snowflake.png\"\n.globl lumetra_embedded_274_end\nlumetra_embedded_274_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_274[], lumetra_embedded_274_end[];
// d0dbabc46054cdda
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_275\nlumetra_embedded_275:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab-snowflake-active.png\"\n.globl lumetra_embedded_275_end\nlumetra_embedded_275_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_275[], lumetra_embedded_275_end[];
// a42fb53edc0ab728
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_276\nlumetra_embedded_276:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab-style.png\"\n.globl lumetra_embedded_276_end\nlumetra_embedded_276_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_276[], lumetra_embedded_276_end[];
// 8c728e4572458e2a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_277\nlumetra_embedded_277:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab-style-active.png\"\n.globl lumetra_embedded_277_end\nlumetra_embedded_277_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_277[], lumetra_embedded_277_end[];
// 9587540a64f3f74
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_278\nlumetra_embedded_278:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_adjust.png\"\n.globl lumetra_embedded_278_end\nlumetra_embedded_278_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_278[], lumetra_embedded_278_end[];
// 54197c4acb87b1ef
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_279\nlumetra_embedded_279:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_adjust_active.png\"\n.globl lumetra_embedded_279_end\nlumetra_embedded_279_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_279[], lumetra_embedded_279_end[];
// 5113c3b21b928e70
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_280\nlumetra_embedded_280:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_background_layer.png\"\n.globl lumetra_embedded_280_end\nlumetra_embedded_280_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_280[], lumetra_embedded_280_end[];
// 3622116d7b1a5a35
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_281\nlumetra_embedded_281:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_background_layer_active.png\"\n.globl lumetra_embedded_281_end\nlumetra_embedded_281_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_281[], lumetra_embedded_281_end[];
// b5c7b0872b2e5608
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_282\nlumetra_embedded_282:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_border.png\"\n.globl lumetra_embedded_282_end\nlumetra_embedded_282_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_282[], lumetra_embedded_282_end[];
// c4a47844ac1f11ea
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_283\nlumetra_embedded_283:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_border_active.png\"\n.globl lumetra_embedded_283_end\nlumetra_embedded_283_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_283[], lumetra_embedded_283_end[];
// 9587540a64f3f74
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_284\nlumetra_embedded_284:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_brighten.png\"\n.globl lumetra_embedded_284_end\nlumetra_embedded_284_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_284[], lumetra_embedded_284_end[];
// 54197c4acb87b1ef
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_285\nlumetra_embedded_285:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_brighten-active.png\"\n.globl lumetra_embedded_285_end\nlumetra_embedded_285_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_285[], lumetra_embedded_285_end[];
// 7af9096cc75c3070
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_286\nlumetra_embedded_286:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_brush.png\"\n.globl lumetra_embedded_286_end\nlumetra_embedded_286_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_286[], lumetra_embedded_286_end[];
// 4c2f199d87129155
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_287\nlumetra_embedded_287:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_brush-down.png\"\n.globl lumetra_embedded_287_end\nlumetra_embedded_287_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_287[], lumetra_embedded_287_end[];
// 87308f61c42ce895
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_288\nlumetra_embedded_288:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_color.png\"\n.globl lumetra_embedded_288_end\nlumetra_embedded_288_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_288[], lumetra_embedded_288_end[];
// 87308f61c42ce895
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_289\nlumetra_embedded_289:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_color_active.png\"\n.globl lumetra_embedded_289_end\nlumetra_embedded_289_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_289[], lumetra_embedded_289_end[];
// 87308f61c42ce895
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_290\nlumetra_embedded_290:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_colorpalette.png\"\n.globl lumetra_embedded_290_end\nlumetra_embedded_290_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_290[], lumetra_embedded_290_end[];
// 87308f61c42ce895
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_291\nlumetra_embedded_291:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_colorpalette_active.png\"\n.globl lumetra_embedded_291_end\nlumetra_embedded_291_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_291[], lumetra_embedded_291_end[];
// 376bd6a214cce2d3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_292\nlumetra_embedded_292:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_content.png\"\n.globl lumetra_embedded_292_end\nlumetra_embedded_292_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_292[], lumetra_embedded_292_end[];
// 9ac44b799d26d607
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_293\nlumetra_embedded_293:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_content_active.png\"\n.globl lumetra_embedded_293_end\nlumetra_embedded_293_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_293[], lumetra_embedded_293_end[];
// 9587540a64f3f74
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_294\nlumetra_embedded_294:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_contrast.png\"\n.globl lumetra_embedded_294_end\nlumetra_embedded_294_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_294[], lumetra_embedded_294_end[];
// 54197c4acb87b1ef
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_295\nlumetra_embedded_295:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_contrast-active.png\"\n.globl lumetra_embedded_295_end\nlumetra_embedded_295_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_295[], lumetra_embedded_295_end[];
// 7cbd5f749cecafe0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_296\nlumetra_embedded_296:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_ellipse_add.png\"\n.globl lumetra_embedded_296_end\nlumetra_embedded_296_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_296[], lumetra_embedded_296_end[];
// 3733e2544c2c4a87
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_297\nlumetra_embedded_297:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_ellipse_add_active.png\"\n.globl lumetra_embedded_297_end\nlumetra_embedded_297_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_297[], lumetra_embedded_297_end[];
// e288a49f5b541924
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_298\nlumetra_embedded_298:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_ellipse_apply.png\"\n.globl lumetra_embedded_298_end\nlumetra_embedded_298_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_298[], lumetra_embedded_298_end[];
// 623367199168ea57
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_299\nlumetra_embedded_299:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_ellipse_apply_down.png\"\n.globl lumetra_embedded_299_end\nlumetra_embedded_299_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_299[], lumetra_embedded_299_end[];
// 81266b78c273766
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_300\nlumetra_embedded_300:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_ellipse_delete.png\"\n.globl lumetra_embedded_300_end\nlumetra_embedded_300_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_300[], lumetra_embedded_300_end[];
// cd7a46574dbe64b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_301\nlumetra_embedded_301:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_ellipse_delete_active.png\"\n.globl lumetra_embedded_301_end\nlumetra_embedded_301_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_301[], lumetra_embedded_301_end[];
// b46db978082a9df0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_302\nlumetra_embedded_302:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_erase.png\"\n.globl lumetra_embedded_302_end\nlumetra_embedded_302_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_302[], lumetra_embedded_302_end[];
// ed0c3caf00f820a0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_303\nlumetra_embedded_303:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_erase-active.png\"\n.globl lumetra_embedded_303_end\nlumetra_embedded_303_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_303[], lumetra_embedded_303_end[];
// e288a49f5b541924
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_304\nlumetra_embedded_304:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_focus.png\"\n.globl lumetra_embedded_304_end\nlumetra_embedded_304_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_304[], lumetra_embedded_304_end[];
// 623367199168ea57
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_305\nlumetra_embedded_305:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_focus_active.png\"\n.globl lumetra_embedded_305_end\nlumetra_embedded_305_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_305[], lumetra_embedded_305_end[];
// 2730706140c4a5c9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_306\nlumetra_embedded_306:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_freeform.png\"\n.globl lumetra_embedded_306_end\nlumetra_embedded_306_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_306[], lumetra_embedded_306_end[];
// 97622eaeab680adc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_307\nlumetra_embedded_307:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_freeform_active.png\"\n.globl lumetra_embedded_307_end\nlumetra_embedded_307_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_307[], lumetra_embedded_307_end[];
// 8645a10fd5fdb876
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_308\nlumetra_embedded_308:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_funobject.png\"\n.globl lumetra_embedded_308_end\nlumetra_embedded_308_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_308[], lumetra_embedded_308_end[];
// 415ceaeb0a048fe6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_309\nlumetra_embedded_309:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_funobject_active.png\"\n.globl lumetra_embedded_309_end\nlumetra_embedded_309_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_309[], lumetra_embedded_309_end[];
// b3e1e1c529f03734
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_310\nlumetra_embedded_310:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_grid.png\"\n.globl lumetra_embedded_310_end\nlumetra_embedded_310_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_310[], lumetra_embedded_310_end[];
// ea864e7a96b9b37b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_311\nlumetra_embedded_311:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_grid_active.png\"\n.globl lumetra_embedded_311_end\nlumetra_embedded_311_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_311[], lumetra_embedded_311_end[];
// b3e1e1c529f03734
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_312\nlumetra_embedded_312:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_grid_mobile.png\"\n.globl lumetra_embedded_312_end\nlumetra_embedded_312_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_312[], lumetra_embedded_312_end[];
// fdabe39fba0d5972
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_313\nlumetra_embedded_313:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_hallows.png\"\n.globl lumetra_embedded_313_end\nlumetra_embedded_313_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_313[], lumetra_embedded_313_end[];
// f7459844ff64cb68
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_314\nlumetra_embedded_314:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_hallows_active.png\"\n.globl lumetra_embedded_314_end\nlumetra_embedded_314_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_314[], lumetra_embedded_314_end[];
// f7653612880595b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_315\nlumetra_embedded_315:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_holiday.png\"\n.globl lumetra_embedded_315_end\nlumetra_embedded_315_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_315[], lumetra_embedded_315_end[];
// d0dbabc46054cdda
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_316\nlumetra_embedded_316:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_holiday_active.png\"\n.globl lumetra_embedded_316_end\nlumetra_embedded_316_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_316[], lumetra_embedded_316_end[];
// 3426613379bcef97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_317\nlumetra_embedded_317:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_home.png\"\n.globl lumetra_embedded_317_end\nlumetra_embedded_317_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_317[], lumetra_embedded_317_end[];
// 1329bd83626d7238
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_318\nlumetra_embedded_318:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_home_down.png\"\n.globl lumetra_embedded_318_end\nlumetra_embedded_318_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_318[], lumetra_embedded_318_end[];
// 41a997a6fc3963c7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_319\nlumetra_embedded_319:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_overlay.png\"\n.globl lumetra_embedded_319_end\nlumetra_embedded_319_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_319[], lumetra_embedded_319_end[];
// 1ccb13ddb8347e28
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_320\nlumetra_embedded_320:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_overlay_active.png\"\n.globl lumetra_embedded_320_end\nlumetra_embedded_320_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_320[], lumetra_embedded_320_end[];
// b3e1e1c529f03734
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_321\nlumetra_embedded_321:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_puzzle.png\"\n.globl lumetra_embedded_321_end\nlumetra_embedded_321_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_321[], lumetra_embedded_321_end[];
// ea864e7a96b9b37b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_322\nlumetra_embedded_322:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_puzzle_active.png\"\n.globl lumetra_embedded_322_end\nlumetra_embedded_322_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_322[], lumetra_embedded_322_end[];
// b3eb9506155e15c4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_323\nlumetra_embedded_323:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_rain.png\"\n.globl lumetra_embedded_323_end\nlumetra_embedded_323_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_323[], lumetra_embedded_323_end[];
// 85f2fa663285b7e1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_324\nlumetra_embedded_324:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_rain_active.png\"\n.globl lumetra_embedded_324_end\nlumetra_embedded_324_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_324[], lumetra_embedded_324_end[];
// f18ba48fa881fede
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_325\nlumetra_embedded_325:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_random.png\"\n.globl lumetra_embedded_325_end\nlumetra_embedded_325_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_325[], lumetra_embedded_325_end[];
// 3e3cb4be3402c5d7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_326\nlumetra_embedded_326:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_random_down.png\"\n.globl lumetra_embedded_326_end\nlumetra_embedded_326_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_326[], lumetra_embedded_326_end[];
// 87308f61c42ce895
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_327\nlumetra_embedded_327:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_select-color.png\"\n.globl lumetra_embedded_327_end\nlumetra_embedded_327_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_327[], lumetra_embedded_327_end[];
// 87308f61c42ce895
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_328\nlumetra_embedded_328:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_select-color_active.png\"\n.globl lumetra_embedded_328_end\nlumetra_embedded_328_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_328[], lumetra_embedded_328_end[];
// 2730706140c4a5c9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_329\nlumetra_embedded_329:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_selection.png\"\n.globl lumetra_embedded_329_end\nlumetra_embedded_329_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_329[], lumetra_embedded_329_end[];
// 97622eaeab680adc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_330\nlumetra_embedded_330:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_selection 2.png\"\n.globl lumetra_embedded_330_end\nlumetra_embedded_330_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_330[], lumetra_embedded_330_end[];
// 97622eaeab680adc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_331\nlumetra_embedded_331:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_selection_active.png\"\n.globl lumetra_embedded_331_end\nlumetra_embedded_331_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_331[], lumetra_embedded_331_end[];
// da2cb7a715b31131
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_332\nlumetra_embedded_332:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_spotlight.png\"\n.globl lumetra_embedded_332_end\nlumetra_embedded_332_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_332[], lumetra_embedded_332_end[];
// b9dfe253a0ba88a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_333\nlumetra_embedded_333:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_spotlight _active.png\"\n.globl lumetra_embedded_333_end\nlumetra_embedded_333_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_333[], lumetra_embedded_333_end[];
// fdabe39fba0d5972
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_334\nlumetra_embedded_334:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_taper.png\"\n.globl lumetra_embedded_334_end\nlumetra_embedded_334_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_334[], lumetra_embedded_334_end[];
// c4a47844ac1f11ea
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_335\nlumetra_embedded_335:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_taper-active.png\"\n.globl lumetra_embedded_335_end\nlumetra_embedded_335_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_335[], lumetra_embedded_335_end[];
// e094db296fc031b1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_336\nlumetra_embedded_336:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_texture.png\"\n.globl lumetra_embedded_336_end\nlumetra_embedded_336_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_336[], lumetra_embedded_336_end[];
// 75a58de9a1a8465f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_337\nlumetra_embedded_337:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_texture_down.png\"\n.globl lumetra_embedded_337_end\nlumetra_embedded_337_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_337[], lumetra_embedded_337_end[];
// e288a49f5b541924
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_338\nlumetra_embedded_338:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_vignette.png\"\n.globl lumetra_embedded_338_end\nlumetra_embedded_338_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_338[], lumetra_embedded_338_end[];
// 623367199168ea57
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_339\nlumetra_embedded_339:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tab_vignette_active.png\"\n.globl lumetra_embedded_339_end\nlumetra_embedded_339_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_339[], lumetra_embedded_339_end[];
// 8dbc58fbafaa9e89
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_340\nlumetra_embedded_340:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tool_light.png\"\n.globl lumetra_embedded_340_end\nlumetra_embedded_340_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_340[], lumetra_embedded_340_end[];
// b9dfe253a0ba88a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_341\nlumetra_embedded_341:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_tool_light_active.png\"\n.globl lumetra_embedded_341_end\nlumetra_embedded_341_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_341[], lumetra_embedded_341_end[];
// dd326f800b4e2d74
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_342\nlumetra_embedded_342:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_vert_divider.png\"\n.globl lumetra_embedded_342_end\nlumetra_embedded_342_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_342[], lumetra_embedded_342_end[];
// 7efb97e286646b88
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_343\nlumetra_embedded_343:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ImageListBorder.png\"\n.globl lumetra_embedded_343_end\nlumetra_embedded_343_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_343[], lumetra_embedded_343_end[];
// 8287ba5f2116d6ef
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_344\nlumetra_embedded_344:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_bar_footer.png\"\n.globl lumetra_embedded_344_end\nlumetra_embedded_344_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_344[], lumetra_embedded_344_end[];
// 8287ba5f2116d6ef
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_345\nlumetra_embedded_345:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_bar_top.png\"\n.globl lumetra_embedded_345_end\nlumetra_embedded_345_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_345[], lumetra_embedded_345_end[];
// 557f88827c3aa9de
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_346\nlumetra_embedded_346:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_dim.png\"\n.globl lumetra_embedded_346_end\nlumetra_embedded_346_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_346[], lumetra_embedded_346_end[];
// 557f88827c3aa9de
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_347\nlumetra_embedded_347:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_grippers.png\"\n.globl lumetra_embedded_347_end\nlumetra_embedded_347_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_347[], lumetra_embedded_347_end[];
// b60ef7fce5fbbb9c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_348\nlumetra_embedded_348:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_hide.png\"\n.globl lumetra_embedded_348_end\nlumetra_embedded_348_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_348[], lumetra_embedded_348_end[];
// 33356f3d1066b5dd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_349\nlumetra_embedded_349:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_layer_inactive.png\"\n.globl lumetra_embedded_349_end\nlumetra_embedded_349_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_349[], lumetra_embedded_349_end[];
// b8bfa64003a6ddf7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_350\nlumetra_embedded_350:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_layer_large_inactive.png\"\n.globl lumetra_embedded_350_end\nlumetra_embedded_350_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_350[], lumetra_embedded_350_end[];
// 83007846b383c7d7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_351\nlumetra_embedded_351:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_layer_large_selected.png\"\n.globl lumetra_embedded_351_end\nlumetra_embedded_351_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_351[], lumetra_embedded_351_end[];
// 4e4b1b6bf746932
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_352\nlumetra_embedded_352:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_layer_selected.png\"\n.globl lumetra_embedded_352_end\nlumetra_embedded_352_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_352[], lumetra_embedded_352_end[];
// 557f88827c3aa9de
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_353\nlumetra_embedded_353:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_link.png\"\n.globl lumetra_embedded_353_end\nlumetra_embedded_353_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_353[], lumetra_embedded_353_end[];
// 1c7f7dd5cd0a9ad0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_354\nlumetra_embedded_354:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_link-active.png\"\n.globl lumetra_embedded_354_end\nlumetra_embedded_354_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_354[], lumetra_embedded_354_end[];
// 557f88827c3aa9de
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_355\nlumetra_embedded_355:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_lock.png\"\n.globl lumetra_embedded_355_end\nlumetra_embedded_355_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_355[], lumetra_embedded_355_end[];
// 10e3e53b64f87bc5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_356\nlumetra_embedded_356:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_name_bkgnd.png\"\n.globl lumetra_embedded_356_end\nlumetra_embedded_356_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_356[], lumetra_embedded_356_end[];
// e0d4de883890425b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_357\nlumetra_embedded_357:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_show.png\"\n.globl lumetra_embedded_357_end\nlumetra_embedded_357_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_357[], lumetra_embedded_357_end[];
// b4c5104637dc906d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_358\nlumetra_embedded_358:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_thumbnail.png\"\n.globl lumetra_embedded_358_end\nlumetra_embedded_358_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_358[], lumetra_embedded_358_end[];
// 557f88827c3aa9de
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_359\nlumetra_embedded_359:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layer_unlock.png\"\n.globl lumetra_embedded_359_end\nlumetra_embedded_359_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_359[], lumetra_embedded_359_end[];
// f799d31bc00d61d2
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_360\nlumetra_embedded_360:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/layerBackground.png\"\n.globl lumetra_embedded_360_end\nlumetra_embedded_360_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_360[], lumetra_embedded_360_end[];
// 2c5139f037b2c106
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_361\nlumetra_embedded_361:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/mainScreen_bottom_grey_bar_flat.png\"\n.globl lumetra_embedded_361_end\nlumetra_embedded_361_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_361[], lumetra_embedded_361_end[];
// 5907aba796a2fa67
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_362\nlumetra_embedded_362:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Notify_Number_Circle.png\"\n.globl lumetra_embedded_362_end\nlumetra_embedded_362_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_362[], lumetra_embedded_362_end[];
// 28e8a11712d1cdbc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_363\nlumetra_embedded_363:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/notifyTab_tab.png\"\n.globl lumetra_embedded_363_end\nlumetra_embedded_363_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_363[], lumetra_embedded_363_end[];
// 3ccf19331ff85592
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_364\nlumetra_embedded_364:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/open_circle_1.png\"\n.globl lumetra_embedded_364_end\nlumetra_embedded_364_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_364[], lumetra_embedded_364_end[];
// 173a59169caad221
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_365\nlumetra_embedded_365:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/open_circle_2.png\"\n.globl lumetra_embedded_365_end\nlumetra_embedded_365_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_365[], lumetra_embedded_365_end[];
// 5afbaa0970f05c0b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_366\nlumetra_embedded_366:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/open_circle_3.png\"\n.globl lumetra_embedded_366_end\nlumetra_embedded_366_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_366[], lumetra_embedded_366_end[];
// 122fa2f5299fd0cb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_367\nlumetra_embedded_367:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Phone_Layer_Add_Photo.png\"\n.globl lumetra_embedded_367_end\nlumetra_embedded_367_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_367[], lumetra_embedded_367_end[];
// b63d47f02f2ec2ff
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_368\nlumetra_embedded_368:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Phone_Layer_Background_Text.png\"\n.globl lumetra_embedded_368_end\nlumetra_embedded_368_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_368[], lumetra_embedded_368_end[];
// 122fa2f5299fd0cb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_369\nlumetra_embedded_369:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Phone_Layer_Close.png\"\n.globl lumetra_embedded_369_end\nlumetra_embedded_369_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_369[], lumetra_embedded_369_end[];
// af17510de670acd7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_370\nlumetra_embedded_370:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Phone_Layer_Foreground_Text.png\"\n.globl lumetra_embedded_370_end\nlumetra_embedded_370_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_370[], lumetra_embedded_370_end[];
// c24a6ccb009316c9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_371\nlumetra_embedded_371:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Phone_Layer_Selected.png\"\n.globl lumetra_embedded_371_end\nlumetra_embedded_371_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_371[], lumetra_embedded_371_end[];
// e46ca05eee1332cc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_372\nlumetra_embedded_372:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/randomizeLabel.png\"\n.globl lumetra_embedded_372_end\nlumetra_embedded_372_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_372[], lumetra_embedded_372_end[];
// e087adc2bf54f144
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_373\nlumetra_embedded_373:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_C_left.png\"\n.globl lumetra_embedded_373_end\nlumetra_embedded_373_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_373[], lumetra_embedded_373_end[];
// 1b2f61d6994b666
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_374\nlumetra_embedded_374:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_C_left_active.png\"\n.globl lumetra_embedded_374_end\nlumetra_embedded_374_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_374[], lumetra_embedded_374_end[];
// b2a998836552c8b9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_375\nlumetra_embedded_375:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_C_right.png\"\n.globl lumetra_embedded_375_end\nlumetra_embedded_375_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_375[], lumetra_embedded_375_end[];
// 810a3d8a72794b33
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_376\nlumetra_embedded_376:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_C_right_active.png\"\n.globl lumetra_embedded_376_end\nlumetra_embedded_376_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_376[], lumetra_embedded_376_end[];
// 5b096d86a3e593a8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_377\nlumetra_embedded_377:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_center.png\"\n.globl lumetra_embedded_377_end\nlumetra_embedded_377_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_377[], lumetra_embedded_377_end[];
// 4f82fa52c5268947
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_378\nlumetra_embedded_378:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_center_active.png\"\n.globl lumetra_embedded_378_end\nlumetra_embedded_378_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_378[], lumetra_embedded_378_end[];
// e087adc2bf54f144
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_379\nlumetra_embedded_379:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_L_left.png\"\n.globl lumetra_embedded_379_end\nlumetra_embedded_379_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_379[], lumetra_embedded_379_end[];
// 1b2f61d6994b666
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_380\nlumetra_embedded_380:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_L_left-active.png\"\n.globl lumetra_embedded_380_end\nlumetra_embedded_380_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_380[], lumetra_embedded_380_end[];
// 3a6233d9d37bf36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_381\nlumetra_embedded_381:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_L_right.png\"\n.globl lumetra_embedded_381_end\nlumetra_embedded_381_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_381[], lumetra_embedded_381_end[];
// 392a0db18a4bc38d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_382\nlumetra_embedded_382:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_L_right-active.png\"\n.globl lumetra_embedded_382_end\nlumetra_embedded_382_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_382[], lumetra_embedded_382_end[];
// 2931e326b492633b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_383\nlumetra_embedded_383:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_C_left.png\"\n.globl lumetra_embedded_383_end\nlumetra_embedded_383_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_383[], lumetra_embedded_383_end[];
// f48ee1112b0490c5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_384\nlumetra_embedded_384:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_C_left_active.png\"\n.globl lumetra_embedded_384_end\nlumetra_embedded_384_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_384[], lumetra_embedded_384_end[];
// f1a8ee93186d3d52
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_385\nlumetra_embedded_385:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_C_right.png\"\n.globl lumetra_embedded_385_end\nlumetra_embedded_385_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_385[], lumetra_embedded_385_end[];
// bbcd558a45ea6561
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_386\nlumetra_embedded_386:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_C_right_active.png\"\n.globl lumetra_embedded_386_end\nlumetra_embedded_386_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_386[], lumetra_embedded_386_end[];
// d424d797d0fb553e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_387\nlumetra_embedded_387:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_center.png\"\n.globl lumetra_embedded_387_end\nlumetra_embedded_387_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_387[], lumetra_embedded_387_end[];
// 4220a3c7b5e917f1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_388\nlumetra_embedded_388:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_center_active.png\"\n.globl lumetra_embedded_388_end\nlumetra_embedded_388_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_388[], lumetra_embedded_388_end[];
// 2931e326b492633b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_389\nlumetra_embedded_389:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_L_left.png\"\n.globl lumetra_embedded_389_end\nlumetra_embedded_389_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_389[], lumetra_embedded_389_end[];
// f48ee1112b0490c5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_390\nlumetra_embedded_390:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_L_left-active.png\"\n.globl lumetra_embedded_390_end\nlumetra_embedded_390_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_390[], lumetra_embedded_390_end[];
// 7c2a6db0e60053ff
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_391\nlumetra_embedded_391:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_L_right.png\"\n.globl lumetra_embedded_391_end\nlumetra_embedded_391_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_391[], lumetra_embedded_391_end[];
// 75f6adb92f98a1b4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_392\nlumetra_embedded_392:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_L_right-active.png\"\n.globl lumetra_embedded_392_end\nlumetra_embedded_392_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_392[], lumetra_embedded_392_end[];
// 7c2a6db0e60053ff
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_393\nlumetra_embedded_393:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_R_left.png\"\n.globl lumetra_embedded_393_end\nlumetra_embedded_393_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_393[], lumetra_embedded_393_end[];
// 75f6adb92f98a1b4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_394\nlumetra_embedded_394:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_R_left_active.png\"\n.globl lumetra_embedded_394_end\nlumetra_embedded_394_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_394[], lumetra_embedded_394_end[];
// f1a8ee93186d3d52
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_395\nlumetra_embedded_395:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_R_right.png\"\n.globl lumetra_embedded_395_end\nlumetra_embedded_395_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_395[], lumetra_embedded_395_end[];
// bbcd558a45ea6561
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_396\nlumetra_embedded_396:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_phone_R_right_active.png\"\n.globl lumetra_embedded_396_end\nlumetra_embedded_396_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_396[], lumetra_embedded_396_end[];
// 3a6233d9d37bf36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_397\nlumetra_embedded_397:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_R_left.png\"\n.globl lumetra_embedded_397_end\nlumetra_embedded_397_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_397[], lumetra_embedded_397_end[];
// 392a0db18a4bc38d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_398\nlumetra_embedded_398:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_R_left_active.png\"\n.globl lumetra_embedded_398_end\nlumetra_embedded_398_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_398[], lumetra_embedded_398_end[];
// b2a998836552c8b9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_399\nlumetra_embedded_399:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_R_right.png\"\n.globl lumetra_embedded_399_end\nlumetra_embedded_399_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_399[], lumetra_embedded_399_end[];
// 810a3d8a72794b33
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_400\nlumetra_embedded_400:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_R_right_active.png\"\n.globl lumetra_embedded_400_end\nlumetra_embedded_400_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_400[], lumetra_embedded_400_end[];
// c0b61dac0a4a25ea
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_401\nlumetra_embedded_401:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_C_left.png\"\n.globl lumetra_embedded_401_end\nlumetra_embedded_401_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_401[], lumetra_embedded_401_end[];
// f856796b2bb1432d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_402\nlumetra_embedded_402:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_C_left_active.png\"\n.globl lumetra_embedded_402_end\nlumetra_embedded_402_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_402[], lumetra_embedded_402_end[];
// 52229b0ac4a5449b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_403\nlumetra_embedded_403:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_C_right.png\"\n.globl lumetra_embedded_403_end\nlumetra_embedded_403_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_403[], lumetra_embedded_403_end[];
// 262e0ac039ede886
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_404\nlumetra_embedded_404:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_C_right_active.png\"\n.globl lumetra_embedded_404_end\nlumetra_embedded_404_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_404[], lumetra_embedded_404_end[];
// bbe17a8f5ccfc2da
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_405\nlumetra_embedded_405:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_center.png\"\n.globl lumetra_embedded_405_end\nlumetra_embedded_405_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_405[], lumetra_embedded_405_end[];
// 6a4ae6a5cc56988e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_406\nlumetra_embedded_406:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_center_active.png\"\n.globl lumetra_embedded_406_end\nlumetra_embedded_406_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_406[], lumetra_embedded_406_end[];
// c0b61dac0a4a25ea
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_407\nlumetra_embedded_407:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_L_left.png\"\n.globl lumetra_embedded_407_end\nlumetra_embedded_407_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_407[], lumetra_embedded_407_end[];
// f856796b2bb1432d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_408\nlumetra_embedded_408:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_L_left-active.png\"\n.globl lumetra_embedded_408_end\nlumetra_embedded_408_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_408[], lumetra_embedded_408_end[];
// 4b8f955bf7cc9dd9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_409\nlumetra_embedded_409:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_L_right.png\"\n.globl lumetra_embedded_409_end\nlumetra_embedded_409_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_409[], lumetra_embedded_409_end[];
// 6da4a4544beab9aa
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_410\nlumetra_embedded_410:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_L_right-active.png\"\n.globl lumetra_embedded_410_end\nlumetra_embedded_410_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_410[], lumetra_embedded_410_end[];
// 4b8f955bf7cc9dd9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_411\nlumetra_embedded_411:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_R_left.png\"\n.globl lumetra_embedded_411_end\nlumetra_embedded_411_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_411[], lumetra_embedded_411_end[];
// 6da4a4544beab9aa
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_412\nlumetra_embedded_412:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_R_left_active.png\"\n.globl lumetra_embedded_412_end\nlumetra_embedded_412_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_412[], lumetra_embedded_412_end[];
// 52229b0ac4a5449b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_413\nlumetra_embedded_413:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_R_right.png\"\n.globl lumetra_embedded_413_end\nlumetra_embedded_413_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_413[], lumetra_embedded_413_end[];
// 262e0ac039ede886
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_414\nlumetra_embedded_414:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/seg_small_R_right_active.png\"\n.globl lumetra_embedded_414_end\nlumetra_embedded_414_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_414[], lumetra_embedded_414_end[];
// 1b955ae9a366e1c2
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_415\nlumetra_embedded_415:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/segment-button.jpg\"\n.globl lumetra_embedded_415_end\nlumetra_embedded_415_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_415[], lumetra_embedded_415_end[];
// bd1481d50a3fbc9f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_416\nlumetra_embedded_416:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/segment-button-pressed.jpg\"\n.globl lumetra_embedded_416_end\nlumetra_embedded_416_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_416[], lumetra_embedded_416_end[];
// 8bea1a7675263582
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_417\nlumetra_embedded_417:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/shadow-image-list.png\"\n.globl lumetra_embedded_417_end\nlumetra_embedded_417_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_417[], lumetra_embedded_417_end[];
// 1156e2a0cb029eab
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_418\nlumetra_embedded_418:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/shadow-preset.png\"\n.globl lumetra_embedded_418_end\nlumetra_embedded_418_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_418[], lumetra_embedded_418_end[];
// e01fb01d11d3de39
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_419\nlumetra_embedded_419:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_brushed_metal.png\"\n.globl lumetra_embedded_419_end\nlumetra_embedded_419_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_419[], lumetra_embedded_419_end[];
// abc44b3f02ea2803
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_420\nlumetra_embedded_420:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_button_background.png\"\n.globl lumetra_embedded_420_end\nlumetra_embedded_420_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_420[], lumetra_embedded_420_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_421\nlumetra_embedded_421:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_CloseButton.png\"\n.globl lumetra_embedded_421_end\nlumetra_embedded_421_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_421[], lumetra_embedded_421_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_422\nlumetra_embedded_422:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_contact.png\"\n.globl lumetra_embedded_422_end\nlumetra_embedded_422_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_422[], lumetra_embedded_422_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_423\nlumetra_embedded_423:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_fb.png\"\n.globl lumetra_embedded_423_end\nlumetra_embedded_423_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_423[], lumetra_embedded_423_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_424\nlumetra_embedded_424:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_flkr.png\"\n.globl lumetra_embedded_424_end\nlumetra_embedded_424_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_424[], lumetra_embedded_424_end[];
// a7469d1c5ec2a307
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_425\nlumetra_embedded_425:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_info.png\"\n.globl lumetra_embedded_425_end\nlumetra_embedded_425_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_425[], lumetra_embedded_425_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_426\nlumetra_embedded_426:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_instagram.png\"\n.globl lumetra_embedded_426_end\nlumetra_embedded_426_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_426[], lumetra_embedded_426_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_427\nlumetra_embedded_427:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_mail.png\"\n.globl lumetra_embedded_427_end\nlumetra_embedded_427_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_427[], lumetra_embedded_427_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_428\nlumetra_embedded_428:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_mms.png\"\n.globl lumetra_embedded_428_end\nlumetra_embedded_428_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_428[], lumetra_embedded_428_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_429\nlumetra_embedded_429:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_newsletter.png\"\n.globl lumetra_embedded_429_end\nlumetra_embedded_429_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_429[], lumetra_embedded_429_end[];
// 5d588df7e8ab3177
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_430\nlumetra_embedded_430:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_preset.png\"\n.globl lumetra_embedded_430_end\nlumetra_embedded_430_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_430[], lumetra_embedded_430_end[];
// 91eaf6ebcd75e0d9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_431\nlumetra_embedded_431:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_print.png\"\n.globl lumetra_embedded_431_end\nlumetra_embedded_431_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_431[], lumetra_embedded_431_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_432\nlumetra_embedded_432:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_quor-site.png\"\n.globl lumetra_embedded_432_end\nlumetra_embedded_432_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_432[], lumetra_embedded_432_end[];
// 69f949507112b622
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_433\nlumetra_embedded_433:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_save.png\"\n.globl lumetra_embedded_433_end\nlumetra_embedded_433_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_433[], lumetra_embedded_433_end[];
// 584b60ea535584d0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_434\nlumetra_embedded_434:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_scrollview_background.png\"\n.globl lumetra_embedded_434_end\nlumetra_embedded_434_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_434[], lumetra_embedded_434_end[];
// 972ba6e2d1b43ee0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_435\nlumetra_embedded_435:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_scrollview_background_bottom.png\"\n.globl lumetra_embedded_435_end\nlumetra_embedded_435_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_435[], lumetra_embedded_435_end[];
// 71df742f4f6f63cb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_436\nlumetra_embedded_436:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_scrollview_background_middle.png\"\n.globl lumetra_embedded_436_end\nlumetra_embedded_436_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_436[], lumetra_embedded_436_end[];
// 972ba6e2d1b43ee0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_437\nlumetra_embedded_437:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_scrollview_background_top.png\"\n.globl lumetra_embedded_437_end\nlumetra_embedded_437_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_437[], lumetra_embedded_437_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_438\nlumetra_embedded_438:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_send_to.png\"\n.globl lumetra_embedded_438_end\nlumetra_embedded_438_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_438[], lumetra_embedded_438_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_439\nlumetra_embedded_439:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_settings.png\"\n.globl lumetra_embedded_439_end\nlumetra_embedded_439_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_439[], lumetra_embedded_439_end[];
// 3e2c1cb56e10fb2d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_440\nlumetra_embedded_440:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_TitleBar_Top.png\"\n.globl lumetra_embedded_440_end\nlumetra_embedded_440_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_440[], lumetra_embedded_440_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_441\nlumetra_embedded_441:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_tmblr.png\"\n.globl lumetra_embedded_441_end\nlumetra_embedded_441_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_441[], lumetra_embedded_441_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_442\nlumetra_embedded_442:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_tweet.png\"\n.globl lumetra_embedded_442_end\nlumetra_embedded_442_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_442[], lumetra_embedded_442_end[];
// 7e311c88c7b28e97
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_443\nlumetra_embedded_443:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/share_unknown_app_icon.png\"\n.globl lumetra_embedded_443_end\nlumetra_embedded_443_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_443[], lumetra_embedded_443_end[];
// ac08853cf4ec493a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_444\nlumetra_embedded_444:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ShareTableButton_Down.png\"\n.globl lumetra_embedded_444_end\nlumetra_embedded_444_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_444[], lumetra_embedded_444_end[];
// fe2e7d1aee1da586
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_445\nlumetra_embedded_445:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ShareTableButton_Normal.png\"\n.globl lumetra_embedded_445_end\nlumetra_embedded_445_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_445[], lumetra_embedded_445_end[];
// 71ece61bc378361b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_446\nlumetra_embedded_446:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/sublayer_fx_inactive.png\"\n.globl lumetra_embedded_446_end\nlumetra_embedded_446_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_446[], lumetra_embedded_446_end[];
// 5586233411547563
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_447\nlumetra_embedded_447:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/sublayer_fx_selected.png\"\n.globl lumetra_embedded_447_end\nlumetra_embedded_447_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_447[], lumetra_embedded_447_end[];
// 9292069339c7cf95
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_448\nlumetra_embedded_448:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/swipe_bars.png\"\n.globl lumetra_embedded_448_end\nlumetra_embedded_448_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_448[], lumetra_embedded_448_end[];
// 76e614094dda67a6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_449\nlumetra_embedded_449:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/swipe_dot_active.png\"\n.globl lumetra_embedded_449_end\nlumetra_embedded_449_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_449[], lumetra_embedded_449_end[];
// 51f4517d75cad09f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_450\nlumetra_embedded_450:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/swipe_dot_normal.png\"\n.globl lumetra_embedded_450_end\nlumetra_embedded_450_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_450[], lumetra_embedded_450_end[];
// 6b57931132cff221
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_451\nlumetra_embedded_451:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-adjust.png\"\n.globl lumetra_embedded_451_end\nlumetra_embedded_451_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_451[], lumetra_embedded_451_end[];
// 571c6542945b16bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_452\nlumetra_embedded_452:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-adjust-active.png\"\n.globl lumetra_embedded_452_end\nlumetra_embedded_452_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_452[], lumetra_embedded_452_end[];
// fd6372cfb613cb14
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_453\nlumetra_embedded_453:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-app-name-l.png\"\n.globl lumetra_embedded_453_end\nlumetra_embedded_453_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_453[], lumetra_embedded_453_end[];
// c139e133d8e49146
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_454\nlumetra_embedded_454:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-app-name-l-active.png\"\n.globl lumetra_embedded_454_end\nlumetra_embedded_454_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_454[], lumetra_embedded_454_end[];
// e3fa22a72e663861
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_455\nlumetra_embedded_455:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-app-name-r.png\"\n.globl lumetra_embedded_455_end\nlumetra_embedded_455_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_455[], lumetra_embedded_455_end[];
// 8edf1b0591055381
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_456\nlumetra_embedded_456:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-app-name-r-active.png\"\n.globl lumetra_embedded_456_end\nlumetra_embedded_456_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_456[], lumetra_embedded_456_end[];
// 6b57931132cff221
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_457\nlumetra_embedded_457:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-border-filler.png\"\n.globl lumetra_embedded_457_end\nlumetra_embedded_457_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_457[], lumetra_embedded_457_end[];
// 6b57931132cff221
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_458\nlumetra_embedded_458:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-grain.png\"\n.globl lumetra_embedded_458_end\nlumetra_embedded_458_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_458[], lumetra_embedded_458_end[];
// 571c6542945b16bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_459\nlumetra_embedded_459:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-grain-active.png\"\n.globl lumetra_embedded_459_end\nlumetra_embedded_459_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_459[], lumetra_embedded_459_end[];
// 6b57931132cff221
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_460\nlumetra_embedded_460:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-layers-filler.png\"\n.globl lumetra_embedded_460_end\nlumetra_embedded_460_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_460[], lumetra_embedded_460_end[];
// 6b57931132cff221
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_461\nlumetra_embedded_461:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-style.png\"\n.globl lumetra_embedded_461_end\nlumetra_embedded_461_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_461[], lumetra_embedded_461_end[];
// 571c6542945b16bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_462\nlumetra_embedded_462:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-style-active.png\"\n.globl lumetra_embedded_462_end\nlumetra_embedded_462_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_462[], lumetra_embedded_462_end[];
// 6b57931132cff221
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_463\nlumetra_embedded_463:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-tint.png\"\n.globl lumetra_embedded_463_end\nlumetra_embedded_463_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_463[], lumetra_embedded_463_end[];
// 571c6542945b16bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_464\nlumetra_embedded_464:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab-tint-active.png\"\n.globl lumetra_embedded_464_end\nlumetra_embedded_464_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_464[], lumetra_embedded_464_end[];
// 644c5db69928907d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_465\nlumetra_embedded_465:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab_breaker_bar_dot.png\"\n.globl lumetra_embedded_465_end\nlumetra_embedded_465_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_465[], lumetra_embedded_465_end[];
// 9301e080e34f1d9d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_466\nlumetra_embedded_466:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab_breaker_bar_gradient.png\"\n.globl lumetra_embedded_466_end\nlumetra_embedded_466_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_466[], lumetra_embedded_466_end[];
// 6b57931132cff221
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_467\nlumetra_embedded_467:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab_diagnol.png\"\n.globl lumetra_embedded_467_end\nlumetra_embedded_467_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_467[], lumetra_embedded_467_end[];
// 571c6542945b16bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_468\nlumetra_embedded_468:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab_diagnol-active.png\"\n.globl lumetra_embedded_468_end\nlumetra_embedded_468_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_468[], lumetra_embedded_468_end[];
// 5490dfc0db06151
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_469\nlumetra_embedded_469:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab_light.png\"\n.globl lumetra_embedded_469_end\nlumetra_embedded_469_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_469[], lumetra_embedded_469_end[];
// b30c2665edabd1bd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_470\nlumetra_embedded_470:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tab_light-active.png\"\n.globl lumetra_embedded_470_end\nlumetra_embedded_470_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_470[], lumetra_embedded_470_end[];
// 5809ef2fadb55327
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_471\nlumetra_embedded_471:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Tavlet_Wizard_Page_1.jpg\"\n.globl lumetra_embedded_471_end\nlumetra_embedded_471_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_471[], lumetra_embedded_471_end[];
// 318675c937aa24b0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_472\nlumetra_embedded_472:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Tavlet_Wizard_Page_1_iPad.png\"\n.globl lumetra_embedded_472_end\nlumetra_embedded_472_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_472[], lumetra_embedded_472_end[];
// 48ac0414d8557558
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_473\nlumetra_embedded_473:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Tavlet_Wizard_Page_1_Phone.jpg\"\n.globl lumetra_embedded_473_end\nlumetra_embedded_473_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_473[], lumetra_embedded_473_end[];
// c7bf7c8cf5291cf3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_474\nlumetra_embedded_474:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Thumbnail_Number-Circle.png\"\n.globl lumetra_embedded_474_end\nlumetra_embedded_474_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_474[], lumetra_embedded_474_end[];
// b6f8f37cf12c0db1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_475\nlumetra_embedded_475:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_arrowL.png\"\n.globl lumetra_embedded_475_end\nlumetra_embedded_475_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_475[], lumetra_embedded_475_end[];
// d3573690d4024aaa
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_476\nlumetra_embedded_476:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_arrowL-down.png\"\n.globl lumetra_embedded_476_end\nlumetra_embedded_476_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_476[], lumetra_embedded_476_end[];
// 4fd5f7ddca2db39f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_477\nlumetra_embedded_477:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_arrowL-hover.png\"\n.globl lumetra_embedded_477_end\nlumetra_embedded_477_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_477[], lumetra_embedded_477_end[];
// 2ba1a08c6694c256
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_478\nlumetra_embedded_478:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_arrowR.png\"\n.globl lumetra_embedded_478_end\nlumetra_embedded_478_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_478[], lumetra_embedded_478_end[];
// c2515b309c65f9f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_479\nlumetra_embedded_479:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_arrowR-down.png\"\n.globl lumetra_embedded_479_end\nlumetra_embedded_479_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_479[], lumetra_embedded_479_end[];
// 2048c6346d6ad97f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_480\nlumetra_embedded_480:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_arrowR-hover.png\"\n.globl lumetra_embedded_480_end\nlumetra_embedded_480_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_480[], lumetra_embedded_480_end[];
// 5762569bdf096344
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_481\nlumetra_embedded_481:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-off.png\"\n.globl lumetra_embedded_481_end\nlumetra_embedded_481_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_481[], lumetra_embedded_481_end[];
// a1ddab2cbdd3bd47
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_482\nlumetra_embedded_482:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-off-active.png\"\n.globl lumetra_embedded_482_end\nlumetra_embedded_482_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_482[], lumetra_embedded_482_end[];
// a53669e34724f727
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_483\nlumetra_embedded_483:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-off-hover.png\"\n.globl lumetra_embedded_483_end\nlumetra_embedded_483_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_483[], lumetra_embedded_483_end[];
// a1ddab2cbdd3bd47
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_484\nlumetra_embedded_484:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-on.png\"\n.globl lumetra_embedded_484_end\nlumetra_embedded_484_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_484[], lumetra_embedded_484_end[];
// a1ddab2cbdd3bd47
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_485\nlumetra_embedded_485:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-on-active.png\"\n.globl lumetra_embedded_485_end\nlumetra_embedded_485_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_485[], lumetra_embedded_485_end[];
// a970e18f8a015858
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_486\nlumetra_embedded_486:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-on-hover.png\"\n.globl lumetra_embedded_486_end\nlumetra_embedded_486_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_486[], lumetra_embedded_486_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_487\nlumetra_embedded_487:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-reset.png\"\n.globl lumetra_embedded_487_end\nlumetra_embedded_487_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_487[], lumetra_embedded_487_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_488\nlumetra_embedded_488:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-reset-active.png\"\n.globl lumetra_embedded_488_end\nlumetra_embedded_488_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_488[], lumetra_embedded_488_end[];
// b8f5ce280eb790b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_489\nlumetra_embedded_489:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-reset-hover.png\"\n.globl lumetra_embedded_489_end\nlumetra_embedded_489_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_489[], lumetra_embedded_489_end[];
// 5762569bdf096344
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_490\nlumetra_embedded_490:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-restore.png\"\n.globl lumetra_embedded_490_end\nlumetra_embedded_490_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_490[], lumetra_embedded_490_end[];
// a1ddab2cbdd3bd47
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_491\nlumetra_embedded_491:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-restore-active.png\"\n.globl lumetra_embedded_491_end\nlumetra_embedded_491_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_491[], lumetra_embedded_491_end[];
// a53669e34724f727
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_492\nlumetra_embedded_492:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_brush-restore-hover.png\"\n.globl lumetra_embedded_492_end\nlumetra_embedded_492_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_492[], lumetra_embedded_492_end[];
// ec95739e13290402
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_493\nlumetra_embedded_493:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_button-L.png\"\n.globl lumetra_embedded_493_end\nlumetra_embedded_493_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_493[], lumetra_embedded_493_end[];
// aab962e154bb4bb4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_494\nlumetra_embedded_494:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_button-L-down.png\"\n.globl lumetra_embedded_494_end\nlumetra_embedded_494_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_494[], lumetra_embedded_494_end[];
// e1e5fbe034c22a51
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_495\nlumetra_embedded_495:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_button-R.png\"\n.globl lumetra_embedded_495_end\nlumetra_embedded_495_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_495[], lumetra_embedded_495_end[];
// f1501d678f2d7959
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_496\nlumetra_embedded_496:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_button-R-down.png\"\n.globl lumetra_embedded_496_end\nlumetra_embedded_496_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_496[], lumetra_embedded_496_end[];
// f58f2bdafbf2377a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_497\nlumetra_embedded_497:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_crease.png\"\n.globl lumetra_embedded_497_end\nlumetra_embedded_497_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_497[], lumetra_embedded_497_end[];
// 25d3a4417b749497
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_498\nlumetra_embedded_498:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_crease_down.png\"\n.globl lumetra_embedded_498_end\nlumetra_embedded_498_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_498[], lumetra_embedded_498_end[];
// 3c88658424c0d335
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_499\nlumetra_embedded_499:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_crease_over.png\"\n.globl lumetra_embedded_499_end\nlumetra_embedded_499_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_499[], lumetra_embedded_499_end[];
// e018ac9e4b9cd321
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_500\nlumetra_embedded_500:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_crop.png\"\n.globl lumetra_embedded_500_end\nlumetra_embedded_500_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_500[], lumetra_embedded_500_end[];
// 1f8b23835791d587
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_501\nlumetra_embedded_501:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_delete-preset.png\"\n.globl lumetra_embedded_501_end\nlumetra_embedded_501_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_501[], lumetra_embedded_501_end[];
// df18ff26e62c56
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_502\nlumetra_embedded_502:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_delete-preset-down.png\"\n.globl lumetra_embedded_502_end\nlumetra_embedded_502_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_502[], lumetra_embedded_502_end[];
// db63c7ec2c1654e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_503\nlumetra_embedded_503:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_delete-preset-down_light.png\"\n.globl lumetra_embedded_503_end\nlumetra_embedded_503_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_503[], lumetra_embedded_503_end[];
// dc51f429358a2085
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_504\nlumetra_embedded_504:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_delete-preset-hover.png\"\n.globl lumetra_embedded_504_end\nlumetra_embedded_504_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_504[], lumetra_embedded_504_end[];
// 17214d1d7565f24e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_505\nlumetra_embedded_505:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_delete-preset-hover_light.png\"\n.globl lumetra_embedded_505_end\nlumetra_embedded_505_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_505[], lumetra_embedded_505_end[];
// 9a54735a72024177
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_506\nlumetra_embedded_506:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_delete-preset_light.png\"\n.globl lumetra_embedded_506_end\nlumetra_embedded_506_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_506[], lumetra_embedded_506_end[];
// 51f7d6428203539f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_507\nlumetra_embedded_507:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_diagnol.png\"\n.globl lumetra_embedded_507_end\nlumetra_embedded_507_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_507[], lumetra_embedded_507_end[];
// 9e362af5d0fe5c4f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_508\nlumetra_embedded_508:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_diagnol-active.png\"\n.globl lumetra_embedded_508_end\nlumetra_embedded_508_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_508[], lumetra_embedded_508_end[];
// dd6a00f0d45d39ed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_509\nlumetra_embedded_509:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_divider-line.png\"\n.globl lumetra_embedded_509_end\nlumetra_embedded_509_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_509[], lumetra_embedded_509_end[];
// 49e8aca053987a4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_510\nlumetra_embedded_510:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_divider_1.png\"\n.globl lumetra_embedded_510_end\nlumetra_embedded_510_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_510[], lumetra_embedded_510_end[];
// d4e05f95f918b365
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_511\nlumetra_embedded_511:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_divider_2or4.png\"\n.globl lumetra_embedded_511_end\nlumetra_embedded_511_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_511[], lumetra_embedded_511_end[];
// f748d49baa690c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_512\nlumetra_embedded_512:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_divider_3.png\"\n.globl lumetra_embedded_512_end\nlumetra_embedded_512_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_512[], lumetra_embedded_512_end[];
// 556840d8629f7a31
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_513\nlumetra_embedded_513:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipse.png\"\n.globl lumetra_embedded_513_end\nlumetra_embedded_513_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_513[], lumetra_embedded_513_end[];
// 2476f9c6bd14d952
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_514\nlumetra_embedded_514:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipse_active.png\"\n.globl lumetra_embedded_514_end\nlumetra_embedded_514_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_514[], lumetra_embedded_514_end[];
// 243e5f9dacd4cbee
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_515\nlumetra_embedded_515:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipse_hover.png\"\n.globl lumetra_embedded_515_end\nlumetra_embedded_515_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_515[], lumetra_embedded_515_end[];
// 87d6110da42e5224
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_516\nlumetra_embedded_516:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipseadd.png\"\n.globl lumetra_embedded_516_end\nlumetra_embedded_516_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_516[], lumetra_embedded_516_end[];
// b905b54b8466de36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_517\nlumetra_embedded_517:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipseadd_active.png\"\n.globl lumetra_embedded_517_end\nlumetra_embedded_517_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_517[], lumetra_embedded_517_end[];
// 918886d1633dee05
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_518\nlumetra_embedded_518:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipseadd_hover.png\"\n.globl lumetra_embedded_518_end\nlumetra_embedded_518_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_518[], lumetra_embedded_518_end[];
// 1f8b23835791d587
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_519\nlumetra_embedded_519:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipsedelete.png\"\n.globl lumetra_embedded_519_end\nlumetra_embedded_519_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_519[], lumetra_embedded_519_end[];
// df18ff26e62c56
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_520\nlumetra_embedded_520:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipsedelete_active.png\"\n.globl lumetra_embedded_520_end\nlumetra_embedded_520_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_520[], lumetra_embedded_520_end[];
// dc51f429358a2085
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_521\nlumetra_embedded_521:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_ellipsedelete_hover.png\"\n.globl lumetra_embedded_521_end\nlumetra_embedded_521_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_521[], lumetra_embedded_521_end[];
// 92e0a316d352291a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_522\nlumetra_embedded_522:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_eraser2.png\"\n.globl lumetra_embedded_522_end\nlumetra_embedded_522_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_522[], lumetra_embedded_522_end[];
// 5d0284bd8d500ea9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_523\nlumetra_embedded_523:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_eraser2-hover.png\"\n.globl lumetra_embedded_523_end\nlumetra_embedded_523_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_523[], lumetra_embedded_523_end[];
// 5ec8bf72c7240ae5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_524\nlumetra_embedded_524:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_eraser3.png\"\n.globl lumetra_embedded_524_end\nlumetra_embedded_524_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_524[], lumetra_embedded_524_end[];
// 5d0284bd8d500ea9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_525\nlumetra_embedded_525:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_eraser3-hover.png\"\n.globl lumetra_embedded_525_end\nlumetra_embedded_525_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_525[], lumetra_embedded_525_end[];
// 7a364782916374b5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_526\nlumetra_embedded_526:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_eye_dropper.png\"\n.globl lumetra_embedded_526_end\nlumetra_embedded_526_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_526[], lumetra_embedded_526_end[];
// 6f1a0484ccf6e19
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_527\nlumetra_embedded_527:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_flip-h.png\"\n.globl lumetra_embedded_527_end\nlumetra_embedded_527_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_527[], lumetra_embedded_527_end[];
// c9dd989cda0ee230
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_528\nlumetra_embedded_528:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_flip-h-active.png\"\n.globl lumetra_embedded_528_end\nlumetra_embedded_528_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_528[], lumetra_embedded_528_end[];
// 70beab276b9dc6e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_529\nlumetra_embedded_529:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_flip-h-hover.png\"\n.globl lumetra_embedded_529_end\nlumetra_embedded_529_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_529[], lumetra_embedded_529_end[];
// b4ab054ba1658f92
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_530\nlumetra_embedded_530:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_flip-v.png\"\n.globl lumetra_embedded_530_end\nlumetra_embedded_530_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_530[], lumetra_embedded_530_end[];
// f1045e5d7c1035eb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_531\nlumetra_embedded_531:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_flip-v-active.png\"\n.globl lumetra_embedded_531_end\nlumetra_embedded_531_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_531[], lumetra_embedded_531_end[];
// e9b3e39fa83c937d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_532\nlumetra_embedded_532:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_flip-v-hover.png\"\n.globl lumetra_embedded_532_end\nlumetra_embedded_532_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_532[], lumetra_embedded_532_end[];
// c0a20a83c582761d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_533\nlumetra_embedded_533:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_get-photo.png\"\n.globl lumetra_embedded_533_end\nlumetra_embedded_533_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_533[], lumetra_embedded_533_end[];
// 87d6110da42e5224
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_534\nlumetra_embedded_534:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-add.png\"\n.globl lumetra_embedded_534_end\nlumetra_embedded_534_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_534[], lumetra_embedded_534_end[];
// b905b54b8466de36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_535\nlumetra_embedded_535:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-add-active.png\"\n.globl lumetra_embedded_535_end\nlumetra_embedded_535_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_535[], lumetra_embedded_535_end[];
// 918886d1633dee05
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_536\nlumetra_embedded_536:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-add-hover.png\"\n.globl lumetra_embedded_536_end\nlumetra_embedded_536_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_536[], lumetra_embedded_536_end[];
// c6ed8fd074f1e6f4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_537\nlumetra_embedded_537:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-placement.png\"\n.globl lumetra_embedded_537_end\nlumetra_embedded_537_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_537[], lumetra_embedded_537_end[];
// 5356bb558799cbd0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_538\nlumetra_embedded_538:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-placement-active.png\"\n.globl lumetra_embedded_538_end\nlumetra_embedded_538_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_538[], lumetra_embedded_538_end[];
// 36b4ee804538ab85
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_539\nlumetra_embedded_539:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-placement-hover.png\"\n.globl lumetra_embedded_539_end\nlumetra_embedded_539_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_539[], lumetra_embedded_539_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_540\nlumetra_embedded_540:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-reset.png\"\n.globl lumetra_embedded_540_end\nlumetra_embedded_540_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_540[], lumetra_embedded_540_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_541\nlumetra_embedded_541:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-reset-active.png\"\n.globl lumetra_embedded_541_end\nlumetra_embedded_541_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_541[], lumetra_embedded_541_end[];
// b8f5ce280eb790b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_542\nlumetra_embedded_542:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_image-reset-hover.png\"\n.globl lumetra_embedded_542_end\nlumetra_embedded_542_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_542[], lumetra_embedded_542_end[];
// ce2c2edd6239f6f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_543\nlumetra_embedded_543:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_info.png\"\n.globl lumetra_embedded_543_end\nlumetra_embedded_543_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_543[], lumetra_embedded_543_end[];
// 1d53e7f667f6b7ce
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_544\nlumetra_embedded_544:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_info-down.png\"\n.globl lumetra_embedded_544_end\nlumetra_embedded_544_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_544[], lumetra_embedded_544_end[];
// 51f7d6428203539f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_545\nlumetra_embedded_545:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_lasso.png\"\n.globl lumetra_embedded_545_end\nlumetra_embedded_545_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_545[], lumetra_embedded_545_end[];
// 9e362af5d0fe5c4f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_546\nlumetra_embedded_546:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_lasso_active.png\"\n.globl lumetra_embedded_546_end\nlumetra_embedded_546_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_546[], lumetra_embedded_546_end[];
// 43c9ae9c6b7dd47b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_547\nlumetra_embedded_547:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_light.png\"\n.globl lumetra_embedded_547_end\nlumetra_embedded_547_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_547[], lumetra_embedded_547_end[];
// eb853da59b346e03
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_548\nlumetra_embedded_548:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_light-active.png\"\n.globl lumetra_embedded_548_end\nlumetra_embedded_548_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_548[], lumetra_embedded_548_end[];
// 43c9ae9c6b7dd47b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_549\nlumetra_embedded_549:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_light-bulb.png\"\n.globl lumetra_embedded_549_end\nlumetra_embedded_549_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_549[], lumetra_embedded_549_end[];
// eb853da59b346e03
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_550\nlumetra_embedded_550:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_light-bulb_active.png\"\n.globl lumetra_embedded_550_end\nlumetra_embedded_550_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_550[], lumetra_embedded_550_end[];
// eb853da59b346e03
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_551\nlumetra_embedded_551:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_light_down.png\"\n.globl lumetra_embedded_551_end\nlumetra_embedded_551_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_551[], lumetra_embedded_551_end[];
// 47a4e780b49e1073
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_552\nlumetra_embedded_552:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_light_over.png\"\n.globl lumetra_embedded_552_end\nlumetra_embedded_552_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_552[], lumetra_embedded_552_end[];
// 2f41189b9a446b76
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_553\nlumetra_embedded_553:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_lighting_add.png\"\n.globl lumetra_embedded_553_end\nlumetra_embedded_553_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_553[], lumetra_embedded_553_end[];
// 9a54735a72024177
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_554\nlumetra_embedded_554:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_lighting_remove.png\"\n.globl lumetra_embedded_554_end\nlumetra_embedded_554_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_554[], lumetra_embedded_554_end[];
// 87d6110da42e5224
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_555\nlumetra_embedded_555:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_add.png\"\n.globl lumetra_embedded_555_end\nlumetra_embedded_555_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_555[], lumetra_embedded_555_end[];
// b905b54b8466de36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_556\nlumetra_embedded_556:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_add_down.png\"\n.globl lumetra_embedded_556_end\nlumetra_embedded_556_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_556[], lumetra_embedded_556_end[];
// 87d6110da42e5224
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_557\nlumetra_embedded_557:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_add_lessSpace.png\"\n.globl lumetra_embedded_557_end\nlumetra_embedded_557_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_557[], lumetra_embedded_557_end[];
// b905b54b8466de36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_558\nlumetra_embedded_558:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_add_lessSpace_down.png\"\n.globl lumetra_embedded_558_end\nlumetra_embedded_558_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_558[], lumetra_embedded_558_end[];
// 1f8b23835791d587
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_559\nlumetra_embedded_559:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_delete.png\"\n.globl lumetra_embedded_559_end\nlumetra_embedded_559_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_559[], lumetra_embedded_559_end[];
// df18ff26e62c56
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_560\nlumetra_embedded_560:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_delete_down.png\"\n.globl lumetra_embedded_560_end\nlumetra_embedded_560_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_560[], lumetra_embedded_560_end[];
// 1f8b23835791d587
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_561\nlumetra_embedded_561:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_delete_lessSpace.png\"\n.globl lumetra_embedded_561_end\nlumetra_embedded_561_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_561[], lumetra_embedded_561_end[];
// df18ff26e62c56
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_562\nlumetra_embedded_562:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_delete_lessSpace_down.png\"\n.globl lumetra_embedded_562_end\nlumetra_embedded_562_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_562[], lumetra_embedded_562_end[];
// 3560985471e7f5e5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_563\nlumetra_embedded_563:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_layer_duplicate.png\"\n.globl lumetra_embedded_563_end\nlumetra_embedded_563_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_563[], lumetra_embedded_563_end[];
// 746c6d8a879a8201
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_564\nlumetra_embedded_564:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_layer_duplicate_down.png\"\n.globl lumetra_embedded_564_end\nlumetra_embedded_564_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_564[], lumetra_embedded_564_end[];
// 3560985471e7f5e5
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_565\nlumetra_embedded_565:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_layer_fx.png\"\n.globl lumetra_embedded_565_end\nlumetra_embedded_565_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_565[], lumetra_embedded_565_end[];
// 746c6d8a879a8201
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_566\nlumetra_embedded_566:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_layer_fx_down.png\"\n.globl lumetra_embedded_566_end\nlumetra_embedded_566_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_566[], lumetra_embedded_566_end[];
// 43c9ae9c6b7dd47b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_567\nlumetra_embedded_567:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_light-bulb.png\"\n.globl lumetra_embedded_567_end\nlumetra_embedded_567_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_567[], lumetra_embedded_567_end[];
// eb853da59b346e03
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_568\nlumetra_embedded_568:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_M_light-bulb_active.png\"\n.globl lumetra_embedded_568_end\nlumetra_embedded_568_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_568[], lumetra_embedded_568_end[];
// 51dabeea8c226ac4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_569\nlumetra_embedded_569:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_main_button.png\"\n.globl lumetra_embedded_569_end\nlumetra_embedded_569_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_569[], lumetra_embedded_569_end[];
// ac1ee0fa7a73852f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_570\nlumetra_embedded_570:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_main_button-down.png\"\n.globl lumetra_embedded_570_end\nlumetra_embedded_570_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_570[], lumetra_embedded_570_end[];
// c6ed8fd074f1e6f4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_571\nlumetra_embedded_571:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_move.png\"\n.globl lumetra_embedded_571_end\nlumetra_embedded_571_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_571[], lumetra_embedded_571_end[];
// 5356bb558799cbd0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_572\nlumetra_embedded_572:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_move_active.png\"\n.globl lumetra_embedded_572_end\nlumetra_embedded_572_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_572[], lumetra_embedded_572_end[];
// f7a9edde1d142733
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_573\nlumetra_embedded_573:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_move_image.png\"\n.globl lumetra_embedded_573_end\nlumetra_embedded_573_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_573[], lumetra_embedded_573_end[];
// 7d85be4e3377e744
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_574\nlumetra_embedded_574:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_move_image_down.png\"\n.globl lumetra_embedded_574_end\nlumetra_embedded_574_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_574[], lumetra_embedded_574_end[];
// 77e4c7c0f531e94c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_575\nlumetra_embedded_575:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_move_image_over.png\"\n.globl lumetra_embedded_575_end\nlumetra_embedded_575_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_575[], lumetra_embedded_575_end[];
// ceb769b80c0acc6b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_576\nlumetra_embedded_576:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_news.png\"\n.globl lumetra_embedded_576_end\nlumetra_embedded_576_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_576[], lumetra_embedded_576_end[];
// 10a4846c43cfe327
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_577\nlumetra_embedded_577:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_news_down.png\"\n.globl lumetra_embedded_577_end\nlumetra_embedded_577_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_577[], lumetra_embedded_577_end[];
// 87d6110da42e5224
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_578\nlumetra_embedded_578:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-add.png\"\n.globl lumetra_embedded_578_end\nlumetra_embedded_578_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_578[], lumetra_embedded_578_end[];
// b905b54b8466de36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_579\nlumetra_embedded_579:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-add-active.png\"\n.globl lumetra_embedded_579_end\nlumetra_embedded_579_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_579[], lumetra_embedded_579_end[];
// 918886d1633dee05
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_580\nlumetra_embedded_580:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-add-hover.png\"\n.globl lumetra_embedded_580_end\nlumetra_embedded_580_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_580[], lumetra_embedded_580_end[];
// c6ed8fd074f1e6f4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_581\nlumetra_embedded_581:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-placement.png\"\n.globl lumetra_embedded_581_end\nlumetra_embedded_581_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_581[], lumetra_embedded_581_end[];
// 5356bb558799cbd0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_582\nlumetra_embedded_582:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-placement-active.png\"\n.globl lumetra_embedded_582_end\nlumetra_embedded_582_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_582[], lumetra_embedded_582_end[];
// 36b4ee804538ab85
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_583\nlumetra_embedded_583:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-placement-hover.png\"\n.globl lumetra_embedded_583_end\nlumetra_embedded_583_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_583[], lumetra_embedded_583_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_584\nlumetra_embedded_584:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-reset.png\"\n.globl lumetra_embedded_584_end\nlumetra_embedded_584_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_584[], lumetra_embedded_584_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_585\nlumetra_embedded_585:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-reset-active.png\"\n.globl lumetra_embedded_585_end\nlumetra_embedded_585_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_585[], lumetra_embedded_585_end[];
// b8f5ce280eb790b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_586\nlumetra_embedded_586:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_object-reset-hover.png\"\n.globl lumetra_embedded_586_end\nlumetra_embedded_586_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_586[], lumetra_embedded_586_end[];
// e1e5fbe034c22a51
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_587\nlumetra_embedded_587:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_original.png\"\n.globl lumetra_embedded_587_end\nlumetra_embedded_587_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_587[], lumetra_embedded_587_end[];
// 1f8b23835791d587
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_588\nlumetra_embedded_588:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_pan-clear.png\"\n.globl lumetra_embedded_588_end\nlumetra_embedded_588_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_588[], lumetra_embedded_588_end[];
// 5356bb558799cbd0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_589\nlumetra_embedded_589:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_pan-down.png\"\n.globl lumetra_embedded_589_end\nlumetra_embedded_589_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_589[], lumetra_embedded_589_end[];
// 36b4ee804538ab85
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_590\nlumetra_embedded_590:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_pan-hover.png\"\n.globl lumetra_embedded_590_end\nlumetra_embedded_590_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_590[], lumetra_embedded_590_end[];
// c6ed8fd074f1e6f4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_591\nlumetra_embedded_591:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_placement.png\"\n.globl lumetra_embedded_591_end\nlumetra_embedded_591_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_591[], lumetra_embedded_591_end[];
// 5356bb558799cbd0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_592\nlumetra_embedded_592:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_placement-active.png\"\n.globl lumetra_embedded_592_end\nlumetra_embedded_592_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_592[], lumetra_embedded_592_end[];
// 36b4ee804538ab85
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_593\nlumetra_embedded_593:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_placement-hover.png\"\n.globl lumetra_embedded_593_end\nlumetra_embedded_593_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_593[], lumetra_embedded_593_end[];
// 96b1bc13d07d48a8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_594\nlumetra_embedded_594:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_print.png\"\n.globl lumetra_embedded_594_end\nlumetra_embedded_594_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_594[], lumetra_embedded_594_end[];
// 132e79899dacdada
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_595\nlumetra_embedded_595:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_products.png\"\n.globl lumetra_embedded_595_end\nlumetra_embedded_595_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_595[], lumetra_embedded_595_end[];
// f6c1844c66c48260
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_596\nlumetra_embedded_596:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_products-down.png\"\n.globl lumetra_embedded_596_end\nlumetra_embedded_596_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_596[], lumetra_embedded_596_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_597\nlumetra_embedded_597:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_random-style.png\"\n.globl lumetra_embedded_597_end\nlumetra_embedded_597_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_597[], lumetra_embedded_597_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_598\nlumetra_embedded_598:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_random-style-down.png\"\n.globl lumetra_embedded_598_end\nlumetra_embedded_598_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_598[], lumetra_embedded_598_end[];
// eb853da59b346e03
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_599\nlumetra_embedded_599:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_random-style-down_light.png\"\n.globl lumetra_embedded_599_end\nlumetra_embedded_599_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_599[], lumetra_embedded_599_end[];
// b8f5ce280eb790b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_600\nlumetra_embedded_600:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_random-style-hover.png\"\n.globl lumetra_embedded_600_end\nlumetra_embedded_600_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_600[], lumetra_embedded_600_end[];
// 47a4e780b49e1073
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_601\nlumetra_embedded_601:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_random-style-hover_light.png\"\n.globl lumetra_embedded_601_end\nlumetra_embedded_601_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_601[], lumetra_embedded_601_end[];
// 43c9ae9c6b7dd47b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_602\nlumetra_embedded_602:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_random-style_light.png\"\n.globl lumetra_embedded_602_end\nlumetra_embedded_602_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_602[], lumetra_embedded_602_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_603\nlumetra_embedded_603:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_randomize.png\"\n.globl lumetra_embedded_603_end\nlumetra_embedded_603_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_603[], lumetra_embedded_603_end[];
// c2eb8bf2f6ef5f7c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_604\nlumetra_embedded_604:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_redo.png\"\n.globl lumetra_embedded_604_end\nlumetra_embedded_604_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_604[], lumetra_embedded_604_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_605\nlumetra_embedded_605:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset.png\"\n.globl lumetra_embedded_605_end\nlumetra_embedded_605_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_605[], lumetra_embedded_605_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_606\nlumetra_embedded_606:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset-all.png\"\n.globl lumetra_embedded_606_end\nlumetra_embedded_606_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_606[], lumetra_embedded_606_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_607\nlumetra_embedded_607:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset-all-active.png\"\n.globl lumetra_embedded_607_end\nlumetra_embedded_607_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_607[], lumetra_embedded_607_end[];
// b8f5ce280eb790b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_608\nlumetra_embedded_608:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset-all-hover.png\"\n.globl lumetra_embedded_608_end\nlumetra_embedded_608_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_608[], lumetra_embedded_608_end[];
// 91aecb30eb0e0370
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_609\nlumetra_embedded_609:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset-blue.png\"\n.globl lumetra_embedded_609_end\nlumetra_embedded_609_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_609[], lumetra_embedded_609_end[];
// 960cf1314508537d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_610\nlumetra_embedded_610:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset-blue-2.png\"\n.globl lumetra_embedded_610_end\nlumetra_embedded_610_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_610[], lumetra_embedded_610_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_611\nlumetra_embedded_611:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset-grey.png\"\n.globl lumetra_embedded_611_end\nlumetra_embedded_611_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_611[], lumetra_embedded_611_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_612\nlumetra_embedded_612:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset-grey-2.png\"\n.globl lumetra_embedded_612_end\nlumetra_embedded_612_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_612[], lumetra_embedded_612_end[];
// b8f5ce280eb790b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_613\nlumetra_embedded_613:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_reset-hover.png\"\n.globl lumetra_embedded_613_end\nlumetra_embedded_613_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_613[], lumetra_embedded_613_end[];
// 25bd7ecc4d89d02d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_614\nlumetra_embedded_614:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_rip.png\"\n.globl lumetra_embedded_614_end\nlumetra_embedded_614_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_614[], lumetra_embedded_614_end[];
// badd97f3619fe5e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_615\nlumetra_embedded_615:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_rip_down.png\"\n.globl lumetra_embedded_615_end\nlumetra_embedded_615_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_615[], lumetra_embedded_615_end[];
// 1c32e12066375995
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_616\nlumetra_embedded_616:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_rip_over.png\"\n.globl lumetra_embedded_616_end\nlumetra_embedded_616_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_616[], lumetra_embedded_616_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_617\nlumetra_embedded_617:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_rotate.png\"\n.globl lumetra_embedded_617_end\nlumetra_embedded_617_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_617[], lumetra_embedded_617_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_618\nlumetra_embedded_618:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_rotate-active.png\"\n.globl lumetra_embedded_618_end\nlumetra_embedded_618_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_618[], lumetra_embedded_618_end[];
// b8f5ce280eb790b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_619\nlumetra_embedded_619:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_rotate-hover.png\"\n.globl lumetra_embedded_619_end\nlumetra_embedded_619_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_619[], lumetra_embedded_619_end[];
// 12b4f22bf63b488c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_620\nlumetra_embedded_620:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_save.png\"\n.globl lumetra_embedded_620_end\nlumetra_embedded_620_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_620[], lumetra_embedded_620_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_621\nlumetra_embedded_621:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_save-preset.png\"\n.globl lumetra_embedded_621_end\nlumetra_embedded_621_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_621[], lumetra_embedded_621_end[];
// 607a2363f07bdbed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_622\nlumetra_embedded_622:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_save-preset-down.png\"\n.globl lumetra_embedded_622_end\nlumetra_embedded_622_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_622[], lumetra_embedded_622_end[];
// eb853da59b346e03
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_623\nlumetra_embedded_623:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_save-preset-down_light.png\"\n.globl lumetra_embedded_623_end\nlumetra_embedded_623_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_623[], lumetra_embedded_623_end[];
// b8f5ce280eb790b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_624\nlumetra_embedded_624:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_save-preset-hover.png\"\n.globl lumetra_embedded_624_end\nlumetra_embedded_624_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_624[], lumetra_embedded_624_end[];
// 47a4e780b49e1073
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_625\nlumetra_embedded_625:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_save-preset-hover_light.png\"\n.globl lumetra_embedded_625_end\nlumetra_embedded_625_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_625[], lumetra_embedded_625_end[];
// 43c9ae9c6b7dd47b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_626\nlumetra_embedded_626:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_save-preset_light.png\"\n.globl lumetra_embedded_626_end\nlumetra_embedded_626_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_626[], lumetra_embedded_626_end[];
// c0a20a83c582761d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_627\nlumetra_embedded_627:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_take-pict.png\"\n.globl lumetra_embedded_627_end\nlumetra_embedded_627_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_627[], lumetra_embedded_627_end[];
// 87d6110da42e5224
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_628\nlumetra_embedded_628:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_text-add.png\"\n.globl lumetra_embedded_628_end\nlumetra_embedded_628_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_628[], lumetra_embedded_628_end[];
// b905b54b8466de36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_629\nlumetra_embedded_629:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_text-add-active.png\"\n.globl lumetra_embedded_629_end\nlumetra_embedded_629_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_629[], lumetra_embedded_629_end[];
// 918886d1633dee05
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_630\nlumetra_embedded_630:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_text-add-hover.png\"\n.globl lumetra_embedded_630_end\nlumetra_embedded_630_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_630[], lumetra_embedded_630_end[];
// c6ed8fd074f1e6f4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_631\nlumetra_embedded_631:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_text-placement.png\"\n.globl lumetra_embedded_631_end\nlumetra_embedded_631_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_631[], lumetra_embedded_631_end[];
// 5356bb558799cbd0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_632\nlumetra_embedded_632:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_text-placement-active.png\"\n.globl lumetra_embedded_632_end\nlumetra_embedded_632_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_632[], lumetra_embedded_632_end[];
// 36b4ee804538ab85
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_633\nlumetra_embedded_633:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_text-placement-hover.png\"\n.globl lumetra_embedded_633_end\nlumetra_embedded_633_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_633[], lumetra_embedded_633_end[];
// ebc0992c5a6f52a9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_634\nlumetra_embedded_634:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_undo.png\"\n.globl lumetra_embedded_634_end\nlumetra_embedded_634_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_634[], lumetra_embedded_634_end[];
// 6692ced63083e6be
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_635\nlumetra_embedded_635:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_zoom-in.png\"\n.globl lumetra_embedded_635_end\nlumetra_embedded_635_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_635[], lumetra_embedded_635_end[];
// e96197a82d61eef9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_636\nlumetra_embedded_636:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_zoom-out.png\"\n.globl lumetra_embedded_636_end\nlumetra_embedded_636_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_636[], lumetra_embedded_636_end[];
// bc1a4c26b8cd4ae9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_637\nlumetra_embedded_637:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_arrow-down.png\"\n.globl lumetra_embedded_637_end\nlumetra_embedded_637_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_637[], lumetra_embedded_637_end[];
// 2c6f2f9c8f04b577
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_638\nlumetra_embedded_638:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_arrow-left.png\"\n.globl lumetra_embedded_638_end\nlumetra_embedded_638_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_638[], lumetra_embedded_638_end[];
// 528fa0620143abbf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_639\nlumetra_embedded_639:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_arrow-left_down.png\"\n.globl lumetra_embedded_639_end\nlumetra_embedded_639_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_639[], lumetra_embedded_639_end[];
// da58951ffd2b2605
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_640\nlumetra_embedded_640:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_arrow-right.png\"\n.globl lumetra_embedded_640_end\nlumetra_embedded_640_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_640[], lumetra_embedded_640_end[];
// bc1a4c26b8cd4ae9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_641\nlumetra_embedded_641:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_arrow-right_down.png\"\n.globl lumetra_embedded_641_end\nlumetra_embedded_641_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_641[], lumetra_embedded_641_end[];
// 86179d091ab1b0aa
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_642\nlumetra_embedded_642:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_arrow-up.png\"\n.globl lumetra_embedded_642_end\nlumetra_embedded_642_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_642[], lumetra_embedded_642_end[];
// b47c730a21a9dc4e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_643\nlumetra_embedded_643:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_arrow_down_grey.png\"\n.globl lumetra_embedded_643_end\nlumetra_embedded_643_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_643[], lumetra_embedded_643_end[];
// 154f62485ec5892
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_644\nlumetra_embedded_644:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_arrow_up_grey.png\"\n.globl lumetra_embedded_644_end\nlumetra_embedded_644_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_644[], lumetra_embedded_644_end[];
// 2c5139f037b2c106
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_645\nlumetra_embedded_645:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_bar-gradient.png\"\n.globl lumetra_embedded_645_end\nlumetra_embedded_645_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_645[], lumetra_embedded_645_end[];
// 840224d5204fc254
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_646\nlumetra_embedded_646:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_bar-grey-center.png\"\n.globl lumetra_embedded_646_end\nlumetra_embedded_646_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_646[], lumetra_embedded_646_end[];
// a4126f3acd95c8f6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_647\nlumetra_embedded_647:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_bar-grey-end.png\"\n.globl lumetra_embedded_647_end\nlumetra_embedded_647_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_647[], lumetra_embedded_647_end[];
// 3777fa12c70101ae
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_648\nlumetra_embedded_648:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_bpanel-center.png\"\n.globl lumetra_embedded_648_end\nlumetra_embedded_648_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_648[], lumetra_embedded_648_end[];
// 7a2d85e31376947b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_649\nlumetra_embedded_649:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_bpanel-left.png\"\n.globl lumetra_embedded_649_end\nlumetra_embedded_649_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_649[], lumetra_embedded_649_end[];
// b211a9c9f72a1aef
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_650\nlumetra_embedded_650:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_bpanel-right.png\"\n.globl lumetra_embedded_650_end\nlumetra_embedded_650_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_650[], lumetra_embedded_650_end[];
// ac840e6e9f50b684
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_651\nlumetra_embedded_651:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_butn-bar.png\"\n.globl lumetra_embedded_651_end\nlumetra_embedded_651_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_651[], lumetra_embedded_651_end[];
// ac840e6e9f50b684
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_652\nlumetra_embedded_652:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_butn-bar_preset.png\"\n.globl lumetra_embedded_652_end\nlumetra_embedded_652_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_652[], lumetra_embedded_652_end[];
// 1de5f69b43777f77
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_653\nlumetra_embedded_653:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_butn-bar_shadowbottom.png\"\n.globl lumetra_embedded_653_end\nlumetra_embedded_653_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_653[], lumetra_embedded_653_end[];
// 1de5f69b43777f77
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_654\nlumetra_embedded_654:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_butn-bar_shadowtop.png\"\n.globl lumetra_embedded_654_end\nlumetra_embedded_654_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_654[], lumetra_embedded_654_end[];
// bb2f984d9598f4e1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_655\nlumetra_embedded_655:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_butn-line.png\"\n.globl lumetra_embedded_655_end\nlumetra_embedded_655_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_655[], lumetra_embedded_655_end[];
// bb2f984d9598f4e1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_656\nlumetra_embedded_656:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_butn-line-active.png\"\n.globl lumetra_embedded_656_end\nlumetra_embedded_656_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_656[], lumetra_embedded_656_end[];
// bb2f984d9598f4e1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_657\nlumetra_embedded_657:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_butn-line-active-r.png\"\n.globl lumetra_embedded_657_end\nlumetra_embedded_657_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_657[], lumetra_embedded_657_end[];
// bb2f984d9598f4e1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_658\nlumetra_embedded_658:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_butn-line-r.png\"\n.globl lumetra_embedded_658_end\nlumetra_embedded_658_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_658[], lumetra_embedded_658_end[];
// 83713350ce2ab1b0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_659\nlumetra_embedded_659:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_divider-line.png\"\n.globl lumetra_embedded_659_end\nlumetra_embedded_659_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_659[], lumetra_embedded_659_end[];
// 40c85e47ff4e1c7b
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_660\nlumetra_embedded_660:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_inset-rpanel-bottom.png\"\n.globl lumetra_embedded_660_end\nlumetra_embedded_660_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_660[], lumetra_embedded_660_end[];
// 2a43af454ffea8bb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_661\nlumetra_embedded_661:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_inset-rpanel-center.png\"\n.globl lumetra_embedded_661_end\nlumetra_embedded_661_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_661[], lumetra_embedded_661_end[];
// 1ac8e5d875c57538
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_662\nlumetra_embedded_662:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_inset-rpanel-top.png\"\n.globl lumetra_embedded_662_end\nlumetra_embedded_662_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_662[], lumetra_embedded_662_end[];
// 8cdff5864bd5bb09
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_663\nlumetra_embedded_663:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_rpanel-bottom-center.png\"\n.globl lumetra_embedded_663_end\nlumetra_embedded_663_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_663[], lumetra_embedded_663_end[];
// fcbe1e7c7139d057
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_664\nlumetra_embedded_664:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_rpanel-bottom-left.png\"\n.globl lumetra_embedded_664_end\nlumetra_embedded_664_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_664[], lumetra_embedded_664_end[];
// 82cf2fa689edabbe
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_665\nlumetra_embedded_665:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_rpanel-bottom-right.png\"\n.globl lumetra_embedded_665_end\nlumetra_embedded_665_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_665[], lumetra_embedded_665_end[];
// 8b3b9fdd769f225a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_666\nlumetra_embedded_666:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_rpanel-center.png\"\n.globl lumetra_embedded_666_end\nlumetra_embedded_666_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_666[], lumetra_embedded_666_end[];
// 8cdff5864bd5bb09
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_667\nlumetra_embedded_667:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_rpanel-top-center.png\"\n.globl lumetra_embedded_667_end\nlumetra_embedded_667_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_667[], lumetra_embedded_667_end[];
// fcbe1e7c7139d057
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_668\nlumetra_embedded_668:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_rpanel-top-left.png\"\n.globl lumetra_embedded_668_end\nlumetra_embedded_668_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_668[], lumetra_embedded_668_end[];
// 82cf2fa689edabbe
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_669\nlumetra_embedded_669:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_rpanel-top-right.png\"\n.globl lumetra_embedded_669_end\nlumetra_embedded_669_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_669[], lumetra_embedded_669_end[];
// 334f519d4f92a75c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_670\nlumetra_embedded_670:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider-blue-c.png\"\n.globl lumetra_embedded_670_end\nlumetra_embedded_670_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_670[], lumetra_embedded_670_end[];
// fe0c79ef9049689e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_671\nlumetra_embedded_671:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider-blue-l.png\"\n.globl lumetra_embedded_671_end\nlumetra_embedded_671_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_671[], lumetra_embedded_671_end[];
// fe0c79ef9049689e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_672\nlumetra_embedded_672:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider-blue-r.png\"\n.globl lumetra_embedded_672_end\nlumetra_embedded_672_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_672[], lumetra_embedded_672_end[];
// 5b4270f41d1d7480
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_673\nlumetra_embedded_673:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider-drk-c.png\"\n.globl lumetra_embedded_673_end\nlumetra_embedded_673_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_673[], lumetra_embedded_673_end[];
// 1cc8bc96c960ad36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_674\nlumetra_embedded_674:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider-drk-l.png\"\n.globl lumetra_embedded_674_end\nlumetra_embedded_674_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_674[], lumetra_embedded_674_end[];
// 1cc8bc96c960ad36
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_675\nlumetra_embedded_675:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider-drk-r.png\"\n.globl lumetra_embedded_675_end\nlumetra_embedded_675_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_675[], lumetra_embedded_675_end[];
// 3ae40fa11e410b66
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_676\nlumetra_embedded_676:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider-thumb.png\"\n.globl lumetra_embedded_676_end\nlumetra_embedded_676_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_676[], lumetra_embedded_676_end[];
// 1b99cd9737432608
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_677\nlumetra_embedded_677:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider_thumb_phone.png\"\n.globl lumetra_embedded_677_end\nlumetra_embedded_677_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_677[], lumetra_embedded_677_end[];
// 89dbb3c8caaedb72
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_678\nlumetra_embedded_678:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/ui_slider_thumb_pointer.png\"\n.globl lumetra_embedded_678_end\nlumetra_embedded_678_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_678[], lumetra_embedded_678_end[];
// 8826b5de48f3aa3c
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_679\nlumetra_embedded_679:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/canvas_t.jpg\"\n.globl lumetra_embedded_679_end\nlumetra_embedded_679_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_679[], lumetra_embedded_679_end[];
// fb280e02645c88b2
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_680\nlumetra_embedded_680:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/fleks_t.jpg\"\n.globl lumetra_embedded_680_end\nlumetra_embedded_680_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_680[], lumetra_embedded_680_end[];
// 758f6e11326b6668
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_681\nlumetra_embedded_681:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/grey_t.jpg\"\n.globl lumetra_embedded_681_end\nlumetra_embedded_681_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_681[], lumetra_embedded_681_end[];
// 6dcb846b129f32fd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_682\nlumetra_embedded_682:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/limestone_t.jpg\"\n.globl lumetra_embedded_682_end\nlumetra_embedded_682_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_682[], lumetra_embedded_682_end[];
// 5f5bfa1655838024
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_683\nlumetra_embedded_683:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/parchment_2_t.jpg\"\n.globl lumetra_embedded_683_end\nlumetra_embedded_683_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_683[], lumetra_embedded_683_end[];
// 3f8a923051e68ac2
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_684\nlumetra_embedded_684:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/parchment_t.jpg\"\n.globl lumetra_embedded_684_end\nlumetra_embedded_684_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_684[], lumetra_embedded_684_end[];
// f25084377ed2fc58
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_685\nlumetra_embedded_685:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Plaster_1_t.jpg\"\n.globl lumetra_embedded_685_end\nlumetra_embedded_685_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_685[], lumetra_embedded_685_end[];
// da7ca3048889a1b8
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_686\nlumetra_embedded_686:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/recycled_paper_t.jpg\"\n.globl lumetra_embedded_686_end\nlumetra_embedded_686_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_686[], lumetra_embedded_686_end[];
// e5e6bc53f8760c88
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_687\nlumetra_embedded_687:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/rigid_t.jpg\"\n.globl lumetra_embedded_687_end\nlumetra_embedded_687_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_687[], lumetra_embedded_687_end[];
// e4e394561ef6bac1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_688\nlumetra_embedded_688:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Texture02_t.jpg\"\n.globl lumetra_embedded_688_end\nlumetra_embedded_688_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_688[], lumetra_embedded_688_end[];
// d84307a38723a36d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_689\nlumetra_embedded_689:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Texture03_t.jpg\"\n.globl lumetra_embedded_689_end\nlumetra_embedded_689_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_689[], lumetra_embedded_689_end[];
// a89c1ac9d77d6d60
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_690\nlumetra_embedded_690:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Texture04_t.jpg\"\n.globl lumetra_embedded_690_end\nlumetra_embedded_690_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_690[], lumetra_embedded_690_end[];
// 679efd322e2545cf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_691\nlumetra_embedded_691:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Texture06_t.jpg\"\n.globl lumetra_embedded_691_end\nlumetra_embedded_691_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_691[], lumetra_embedded_691_end[];
// 46b61137b17e33b0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_692\nlumetra_embedded_692:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Texture07_t.jpg\"\n.globl lumetra_embedded_692_end\nlumetra_embedded_692_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_692[], lumetra_embedded_692_end[];
// c6c3db6056abf3c4
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_693\nlumetra_embedded_693:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Texture08_t.jpg\"\n.globl lumetra_embedded_693_end\nlumetra_embedded_693_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_693[], lumetra_embedded_693_end[];
// 8936d63f155ef4ed
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_694\nlumetra_embedded_694:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Texture09_t.jpg\"\n.globl lumetra_embedded_694_end\nlumetra_embedded_694_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_694[], lumetra_embedded_694_end[];
// 63e974eae36b8b23
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_695\nlumetra_embedded_695:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Texture10_t.jpg\"\n.globl lumetra_embedded_695_end\nlumetra_embedded_695_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_695[], lumetra_embedded_695_end[];
// a3367589824b8eb0
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_696\nlumetra_embedded_696:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/wild_paper_t.jpg\"\n.globl lumetra_embedded_696_end\nlumetra_embedded_696_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_696[], lumetra_embedded_696_end[];
// e29cba7cd64479d7
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_697\nlumetra_embedded_697:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/align_center.png\"\n.globl lumetra_embedded_697_end\nlumetra_embedded_697_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_697[], lumetra_embedded_697_end[];
// bd8184c97322d5c6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_698\nlumetra_embedded_698:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/align_left.png\"\n.globl lumetra_embedded_698_end\nlumetra_embedded_698_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_698[], lumetra_embedded_698_end[];
// e8a1a460b5b23061
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_699\nlumetra_embedded_699:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/align_right.png\"\n.globl lumetra_embedded_699_end\nlumetra_embedded_699_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_699[], lumetra_embedded_699_end[];
// f0d1dd0bc1c36eaa
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_700\nlumetra_embedded_700:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-text-color.png\"\n.globl lumetra_embedded_700_end\nlumetra_embedded_700_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_700[], lumetra_embedded_700_end[];
// 3115b0b5a8439d86
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_701\nlumetra_embedded_701:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-textured-down.png\"\n.globl lumetra_embedded_701_end\nlumetra_embedded_701_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_701[], lumetra_embedded_701_end[];
// b63d355d692fe21d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_702\nlumetra_embedded_702:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-textured.png\"\n.globl lumetra_embedded_702_end\nlumetra_embedded_702_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_702[], lumetra_embedded_702_end[];
// ea6d0dd6aea0065
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_703\nlumetra_embedded_703:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-top-down.png\"\n.globl lumetra_embedded_703_end\nlumetra_embedded_703_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_703[], lumetra_embedded_703_end[];
// d8d1aad19127fa75
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_704\nlumetra_embedded_704:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn-top.png\"\n.globl lumetra_embedded_704_end\nlumetra_embedded_704_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_704[], lumetra_embedded_704_end[];
// ca2739b956a805c6
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_705\nlumetra_embedded_705:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_calender.png\"\n.globl lumetra_embedded_705_end\nlumetra_embedded_705_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_705[], lumetra_embedded_705_end[];
// bfa7680f2245ff39
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_706\nlumetra_embedded_706:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_clear-text.png\"\n.globl lumetra_embedded_706_end\nlumetra_embedded_706_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_706[], lumetra_embedded_706_end[];
// fa9a2fed7e46e1bb
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_707\nlumetra_embedded_707:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/butn_keyboard.png\"\n.globl lumetra_embedded_707_end\nlumetra_embedded_707_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_707[], lumetra_embedded_707_end[];
// 74eaebd18c7364b3
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_708\nlumetra_embedded_708:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/FunStuff-close-over.png\"\n.globl lumetra_embedded_708_end\nlumetra_embedded_708_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_708[], lumetra_embedded_708_end[];
// 6a36d4ca095dad9e
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_709\nlumetra_embedded_709:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/FunStuff-close.png\"\n.globl lumetra_embedded_709_end\nlumetra_embedded_709_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_709[], lumetra_embedded_709_end[];
// b36b14f269f962bf
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_710\nlumetra_embedded_710:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/funStuffrotate.png\"\n.globl lumetra_embedded_710_end\nlumetra_embedded_710_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_710[], lumetra_embedded_710_end[];
// 26447f432a238c9
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_711\nlumetra_embedded_711:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/text-bar.png\"\n.globl lumetra_embedded_711_end\nlumetra_embedded_711_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_711[], lumetra_embedded_711_end[];
// 4d974ed3c3099ecd
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_712\nlumetra_embedded_712:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/text-editor_bkgnd.png\"\n.globl lumetra_embedded_712_end\nlumetra_embedded_712_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_712[], lumetra_embedded_712_end[];
// e78e862cd7d44e1f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_713\nlumetra_embedded_713:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/text-editor_panel.png\"\n.globl lumetra_embedded_713_end\nlumetra_embedded_713_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_713[], lumetra_embedded_713_end[];
// 3f0ae661ddeb56cc
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_714\nlumetra_embedded_714:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_text.png\"\n.globl lumetra_embedded_714_end\nlumetra_embedded_714_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_714[], lumetra_embedded_714_end[];
// 9ae8ad69103d9d2d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_715\nlumetra_embedded_715:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/tool_text_wrap.png\"\n.globl lumetra_embedded_715_end\nlumetra_embedded_715_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_715[], lumetra_embedded_715_end[];
// 4de123d04eacc5c1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_716\nlumetra_embedded_716:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/icon_png.png\"\n.globl lumetra_embedded_716_end\nlumetra_embedded_716_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_716[], lumetra_embedded_716_end[];
// ffdec6a617ffcf04
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_717\nlumetra_embedded_717:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/PIGeneral_r.txt\"\n.globl lumetra_embedded_717_end\nlumetra_embedded_717_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_717[], lumetra_embedded_717_end[];
// ad97c342e353aa9a
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_718\nlumetra_embedded_718:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/PIMI_r.txt\"\n.globl lumetra_embedded_718_end\nlumetra_embedded_718_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_718[], lumetra_embedded_718_end[];
// e298a8d764789308
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_719\nlumetra_embedded_719:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/PIPL_r.txt\"\n.globl lumetra_embedded_719_end\nlumetra_embedded_719_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_719[], lumetra_embedded_719_end[];
// 6699ab3e094f398f
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_720\nlumetra_embedded_720:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/Lumetra_entitlements.txt\"\n.globl lumetra_embedded_720_end\nlumetra_embedded_720_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_720[], lumetra_embedded_720_end[];
// 82947a904fab197d
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_721\nlumetra_embedded_721:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/activity-spinner.png\"\n.globl lumetra_embedded_721_end\nlumetra_embedded_721_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_721[], lumetra_embedded_721_end[];
// 4fd829f4e40dacb1
__asm__ (".section .rodata\n.balign 16\n.globl lumetra_embedded_722\nlumetra_embedded_722:\n.incbin \"" LUMETRA_EMBEDDED_DIR "/activity-spinner-still.png\"\n.globl lumetra_embedded_722_end\nlumetra_embedded_722_end:\n.byte 0\n.previous\n");
extern "C" const unsigned char lumetra_embedded_722[], lumetra_embedded_722_end[];

namespace
{
struct Entry
{
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};

const Entry entries[] = {
    { "Rip_Info-01", lumetra_embedded_0, lumetra_embedded_0_end },
    { "Rip_Info-02", lumetra_embedded_1, lumetra_embedded_1_end },
    { "Rip_Info-04", lumetra_embedded_2, lumetra_embedded_2_end },
    { "Rip_Info-05", lumetra_embedded_3, lumetra_embedded_3_end },
    { "Rip_Info-06", lumetra_embedded_4, lumetra_embedded_4_end },
    { "Rip_Info-07", lumetra_embedded_5, lumetra_embedded_5_end },
    { "Rip_Info-08", lumetra_embedded_6, lumetra_embedded_6_end },
    { "Rip_Info-09", lumetra_embedded_7, lumetra_embedded_7_end },
    { "Rip_Info-10", lumetra_embedded_8, lumetra_embedded_8_end },
    { "Rip_ProjectWizard_01", lumetra_embedded_9, lumetra_embedded_9_end },
    { "Rip_ProjectWizard_02", lumetra_embedded_10, lumetra_embedded_10_end },
    { "Rip_ProjectWizard_03", lumetra_embedded_11, lumetra_embedded_11_end },
    { "Rip_ProjectWizard_04", lumetra_embedded_12, lumetra_embedded_12_end },
    { "Rip_ProjectWizard_05", lumetra_embedded_13, lumetra_embedded_13_end },
    { "Rip_ProjectWizard_06", lumetra_embedded_14, lumetra_embedded_14_end },
    { "Rip_ProjectWizard_07", lumetra_embedded_15, lumetra_embedded_15_end },
    { "Rip_ProjectWizard_08", lumetra_embedded_16, lumetra_embedded_16_end },
    { "Rip_ProjectWizard_09", lumetra_embedded_17, lumetra_embedded_17_end },
    { "Rip_ProjectWizard_10", lumetra_embedded_18, lumetra_embedded_18_end },
    { "Rip_ProjectWizard_11", lumetra_embedded_19, lumetra_embedded_19_end },
    { "Rip_ProjectWizard_12", lumetra_embedded_20, lumetra_embedded_20_end },
    { "Rip_ProjectWizard_13", lumetra_embedded_21, lumetra_embedded_21_end },
    { "activity-window", lumetra_embedded_22, lumetra_embedded_22_end },
    { "activity-window2", lumetra_embedded_23, lumetra_embedded_23_end },
    { "activity-window_small", lumetra_embedded_24, lumetra_embedded_24_end },
    { "Activity_Indicator", lumetra_embedded_25, lumetra_embedded_25_end },
    { "Activity_Indicator_Still", lumetra_embedded_26, lumetra_embedded_26_end },
    { "BackgroundTile", lumetra_embedded_27, lumetra_embedded_27_end },
    { "bar_top-shadow", lumetra_embedded_28, lumetra_embedded_28_end },
    { "BlueButton", lumetra_embedded_29, lumetra_embedded_29_end },
    { "BlueButtonDisabled", lumetra_embedded_30, lumetra_embedded_30_end },
    { "box_big", lumetra_embedded_31, lumetra_embedded_31_end },
    { "box_big_drag_here", lumetra_embedded_32, lumetra_embedded_32_end },
    { "box_small", lumetra_embedded_33, lumetra_embedded_33_end },
    { "breaker-bar", lumetra_embedded_34, lumetra_embedded_34_end },
    { "breaker-bar_share", lumetra_embedded_35, lumetra_embedded_35_end },
    { "butn-style-bar", lumetra_embedded_36, lumetra_embedded_36_end },
    { "butn-style-bar-active", lumetra_embedded_37, lumetra_embedded_37_end },
    { "butn-style-bar-active_mac", lumetra_embedded_38, lumetra_embedded_38_end },
    { "butn-style-bar-active_mac_multi", lumetra_embedded_39, lumetra_embedded_39_end },
    { "butn-style-bar-l", lumetra_embedded_40, lumetra_embedded_40_end },
    { "butn-style-bar-l-active", lumetra_embedded_41, lumetra_embedded_41_end },
    { "butn-style-bar-l-active_mac", lumetra_embedded_42, lumetra_embedded_42_end },
    { "butn-style-bar-l-active_mac_multi", lumetra_embedded_43, lumetra_embedded_43_end },
    { "butn-style-bar-l_mac", lumetra_embedded_44, lumetra_embedded_44_end },
    { "butn-style-bar-l_mac_multi", lumetra_embedded_45, lumetra_embedded_45_end },
    { "butn-style-bar-r", lumetra_embedded_46, lumetra_embedded_46_end },
    { "butn-style-bar-r-active", lumetra_embedded_47, lumetra_embedded_47_end },
    { "butn-style-bar-r-active_mac", lumetra_embedded_48, lumetra_embedded_48_end },
    { "butn-style-bar-r_mac", lumetra_embedded_49, lumetra_embedded_49_end },
    { "butn-style-bar-stretch", lumetra_embedded_50, lumetra_embedded_50_end },
    { "butn-style-bar-stretch_mac", lumetra_embedded_51, lumetra_embedded_51_end },
    { "butn-style-bar-stretch_mac_multiApps", lumetra_embedded_52, lumetra_embedded_52_end },
    { "butn-style-bar_mac", lumetra_embedded_53, lumetra_embedded_53_end },
    { "butn-style-bar_mac_multi", lumetra_embedded_54, lumetra_embedded_54_end },
    { "butn_add_custom", lumetra_embedded_55, lumetra_embedded_55_end },
    { "butn_arrow_menu", lumetra_embedded_56, lumetra_embedded_56_end },
    { "butn_arrow_menu_down", lumetra_embedded_57, lumetra_embedded_57_end },
    { "butn_arrow_scroll_left", lumetra_embedded_58, lumetra_embedded_58_end },
    { "butn_arrow_scroll_left_down", lumetra_embedded_59, lumetra_embedded_59_end },
    { "butn_arrow_scroll_right", lumetra_embedded_60, lumetra_embedded_60_end },
    { "butn_arrow_scroll_right_down", lumetra_embedded_61, lumetra_embedded_61_end },
    { "butn_b-adjust-down_phone", lumetra_embedded_62, lumetra_embedded_62_end },
    { "butn_b-adjust_phone", lumetra_embedded_63, lumetra_embedded_63_end },
    { "butn_b-get-down_phone", lumetra_embedded_64, lumetra_embedded_64_end },
    { "butn_b-get_phone", lumetra_embedded_65, lumetra_embedded_65_end },
    { "butn_b-info", lumetra_embedded_66, lumetra_embedded_66_end },
    { "butn_b-info_down", lumetra_embedded_67, lumetra_embedded_67_end },
    { "butn_b-orig-down_phone", lumetra_embedded_68, lumetra_embedded_68_end },
    { "butn_b-orig_phone", lumetra_embedded_69, lumetra_embedded_69_end },
    { "butn_b-reset-down_phone", lumetra_embedded_70, lumetra_embedded_70_end },
    { "butn_b-reset_phone", lumetra_embedded_71, lumetra_embedded_71_end },
    { "butn_b-save-down_phone", lumetra_embedded_72, lumetra_embedded_72_end },
    { "butn_b-save_phone", lumetra_embedded_73, lumetra_embedded_73_end },
    { "butn_b-style-down_phone", lumetra_embedded_74, lumetra_embedded_74_end },
    { "butn_b-style_phone", lumetra_embedded_75, lumetra_embedded_75_end },
    { "butn_b_share-phone", lumetra_embedded_76, lumetra_embedded_76_end },
    { "butn_b_share_phone_down", lumetra_embedded_77, lumetra_embedded_77_end },
    { "butn_blk-dialog-long", lumetra_embedded_78, lumetra_embedded_78_end },
    { "butn_blk-dialog-long-down", lumetra_embedded_79, lumetra_embedded_79_end },
    { "butn_blk-dialog-r", lumetra_embedded_80, lumetra_embedded_80_end },
    { "butn_blk-dialog-r-down", lumetra_embedded_81, lumetra_embedded_81_end },
    { "butn_blu-dialog-r", lumetra_embedded_82, lumetra_embedded_82_end },
    { "butn_blu-dialog-r-down", lumetra_embedded_83, lumetra_embedded_83_end },
    { "butn_clone", lumetra_embedded_84, lumetra_embedded_84_end },
    { "butn_close", lumetra_embedded_85, lumetra_embedded_85_end },
    { "butn_edit", lumetra_embedded_86, lumetra_embedded_86_end },
    { "butn_edit_crop_phone", lumetra_embedded_87, lumetra_embedded_87_end },
    { "butn_edit_crop_phone_down", lumetra_embedded_88, lumetra_embedded_88_end },
    { "butn_favorite", lumetra_embedded_89, lumetra_embedded_89_end },
    { "butn_favorite_active", lumetra_embedded_90, lumetra_embedded_90_end },
    { "butn_iphone-dialog", lumetra_embedded_91, lumetra_embedded_91_end },
    { "butn_iphone-dialog-down", lumetra_embedded_92, lumetra_embedded_92_end },
    { "butn_lock", lumetra_embedded_93, lumetra_embedded_93_end },
    { "butn_orig_phone", lumetra_embedded_94, lumetra_embedded_94_end },
    { "butn_orig_phone-down", lumetra_embedded_95, lumetra_embedded_95_end },
    { "butn_randcolor", lumetra_embedded_96, lumetra_embedded_96_end },
    { "butn_randcolor_active", lumetra_embedded_97, lumetra_embedded_97_end },
    { "butn_randomize_phone", lumetra_embedded_98, lumetra_embedded_98_end },
    { "butn_randomize_phone-down", lumetra_embedded_99, lumetra_embedded_99_end },
    { "butn_reset", lumetra_embedded_100, lumetra_embedded_100_end },
    { "butn_tool", lumetra_embedded_101, lumetra_embedded_101_end },
    { "butn_tool-clear", lumetra_embedded_102, lumetra_embedded_102_end },
    { "butn_tool-down", lumetra_embedded_103, lumetra_embedded_103_end },
    { "butn_undo_phone", lumetra_embedded_104, lumetra_embedded_104_end },
    { "butn_undo_phone-down", lumetra_embedded_105, lumetra_embedded_105_end },
    { "butn_unlock", lumetra_embedded_106, lumetra_embedded_106_end },
    { "butn_zoom_phone", lumetra_embedded_107, lumetra_embedded_107_end },
    { "butn_zoom_phone_down", lumetra_embedded_108, lumetra_embedded_108_end },
    { "Button_Center", lumetra_embedded_109, lumetra_embedded_109_end },
    { "Button_Center_Active", lumetra_embedded_110, lumetra_embedded_110_end },
    { "Button_Cyan_Center", lumetra_embedded_111, lumetra_embedded_111_end },
    { "Button_Cyan_Center_Active", lumetra_embedded_112, lumetra_embedded_112_end },
    { "Button_Cyan_Left", lumetra_embedded_113, lumetra_embedded_113_end },
    { "Button_Cyan_Left_Active", lumetra_embedded_114, lumetra_embedded_114_end },
    { "Button_Cyan_Right", lumetra_embedded_115, lumetra_embedded_115_end },
    { "Button_Cyan_Right_Active", lumetra_embedded_116, lumetra_embedded_116_end },
    { "Button_Left", lumetra_embedded_117, lumetra_embedded_117_end },
    { "Button_Left_Active", lumetra_embedded_118, lumetra_embedded_118_end },
    { "Button_Right", lumetra_embedded_119, lumetra_embedded_119_end },
    { "Button_Right_Active", lumetra_embedded_120, lumetra_embedded_120_end },
    { "buttonArrowR", lumetra_embedded_121, lumetra_embedded_121_end },
    { "buttonArrowR-down", lumetra_embedded_122, lumetra_embedded_122_end },
    { "buttonArrowR-hover", lumetra_embedded_123, lumetra_embedded_123_end },
    { "check_box_circle_active", lumetra_embedded_124, lumetra_embedded_124_end },
    { "check_box_circle_inactive", lumetra_embedded_125, lumetra_embedded_125_end },
    { "check_box_square_active", lumetra_embedded_126, lumetra_embedded_126_end },
    { "check_box_square_inactive", lumetra_embedded_127, lumetra_embedded_127_end },
    { "crop-circle-l.l", lumetra_embedded_128, lumetra_embedded_128_end },
    { "crop-circle-l.r", lumetra_embedded_129, lumetra_embedded_129_end },
    { "crop-circle-u.l", lumetra_embedded_130, lumetra_embedded_130_end },
    { "crop-circle-u.r", lumetra_embedded_131, lumetra_embedded_131_end },
    { "doc_shadow-cntr-B", lumetra_embedded_132, lumetra_embedded_132_end },
    { "doc_shadow-cntr-L", lumetra_embedded_133, lumetra_embedded_133_end },
    { "doc_shadow-cntr-R", lumetra_embedded_134, lumetra_embedded_134_end },
    { "doc_shadow-cntr-T", lumetra_embedded_135, lumetra_embedded_135_end },
    { "doc_shadow-low-L", lumetra_embedded_136, lumetra_embedded_136_end },
    { "doc_shadow-low-R", lumetra_embedded_137, lumetra_embedded_137_end },
    { "doc_shadow-up-L", lumetra_embedded_138, lumetra_embedded_138_end },
    { "doc_shadow-up-R", lumetra_embedded_139, lumetra_embedded_139_end },
    { "drag-image-here", lumetra_embedded_140, lumetra_embedded_140_end },
    { "drag-image-here_smaller", lumetra_embedded_141, lumetra_embedded_141_end },
    { "Ellipse_New_Toolbar", lumetra_embedded_142, lumetra_embedded_142_end },
    { "Ellipse_New_Toolbar_Active", lumetra_embedded_143, lumetra_embedded_143_end },
    { "eyedropper_cursor", lumetra_embedded_144, lumetra_embedded_144_end },
    { "get-photo", lumetra_embedded_145, lumetra_embedded_145_end },
    { "get-photo-down", lumetra_embedded_146, lumetra_embedded_146_end },
    { "getPhotoLabel", lumetra_embedded_147, lumetra_embedded_147_end },
    { "HueSelection", lumetra_embedded_148, lumetra_embedded_148_end },
    { "icon-original", lumetra_embedded_149, lumetra_embedded_149_end },
    { "icon-original-down", lumetra_embedded_150, lumetra_embedded_150_end },
    { "icon-random", lumetra_embedded_151, lumetra_embedded_151_end },
    { "icon-random-down", lumetra_embedded_152, lumetra_embedded_152_end },
    { "icon_Mtab_add-Horz", lumetra_embedded_153, lumetra_embedded_153_end },
    { "icon_Mtab_add-Horz-active", lumetra_embedded_154, lumetra_embedded_154_end },
    { "icon_Mtab_add-photo", lumetra_embedded_155, lumetra_embedded_155_end },
    { "icon_Mtab_add-photo_active", lumetra_embedded_156, lumetra_embedded_156_end },
    { "icon_Mtab_add-tile", lumetra_embedded_157, lumetra_embedded_157_end },
    { "icon_Mtab_add-tile_active", lumetra_embedded_158, lumetra_embedded_158_end },
    { "icon_Mtab_add-Vert", lumetra_embedded_159, lumetra_embedded_159_end },
    { "icon_Mtab_add-Vert-active", lumetra_embedded_160, lumetra_embedded_160_end },
    { "icon_Mtab_adjust", lumetra_embedded_161, lumetra_embedded_161_end },
    { "icon_Mtab_adjust2", lumetra_embedded_162, lumetra_embedded_162_end },
    { "icon_Mtab_adjust2_active", lumetra_embedded_163, lumetra_embedded_163_end },
    { "icon_Mtab_adjust_active", lumetra_embedded_164, lumetra_embedded_164_end },
    { "icon_Mtab_append_preset_active", lumetra_embedded_165, lumetra_embedded_165_end },
    { "icon_Mtab_border", lumetra_embedded_166, lumetra_embedded_166_end },
    { "icon_Mtab_border_active", lumetra_embedded_167, lumetra_embedded_167_end },
    { "icon_Mtab_brush", lumetra_embedded_168, lumetra_embedded_168_end },
    { "icon_Mtab_brush-on", lumetra_embedded_169, lumetra_embedded_169_end },
    { "icon_Mtab_brush-on_active", lumetra_embedded_170, lumetra_embedded_170_end },
    { "icon_Mtab_brush_active", lumetra_embedded_171, lumetra_embedded_171_end },
    { "icon_Mtab_brush_orig", lumetra_embedded_172, lumetra_embedded_172_end },
    { "icon_Mtab_brush_orig_active", lumetra_embedded_173, lumetra_embedded_173_end },
    { "icon_Mtab_brush_paint", lumetra_embedded_174, lumetra_embedded_174_end },
    { "icon_Mtab_brush_paint_active", lumetra_embedded_175, lumetra_embedded_175_end },
    { "icon_Mtab_brush_restore", lumetra_embedded_176, lumetra_embedded_176_end },
    { "icon_Mtab_brush_restore_active", lumetra_embedded_177, lumetra_embedded_177_end },
    { "icon_Mtab_brushcolor", lumetra_embedded_178, lumetra_embedded_178_end },
    { "icon_Mtab_brushcolor_active", lumetra_embedded_179, lumetra_embedded_179_end },
    { "icon_Mtab_clear-photo", lumetra_embedded_180, lumetra_embedded_180_end },
    { "icon_Mtab_clear-photo-active", lumetra_embedded_181, lumetra_embedded_181_end },
    { "icon_Mtab_cloud", lumetra_embedded_182, lumetra_embedded_182_end },
    { "icon_Mtab_cloud_active", lumetra_embedded_183, lumetra_embedded_183_end },
    { "icon_Mtab_colorpalette", lumetra_embedded_184, lumetra_embedded_184_end },
    { "icon_Mtab_colorpalette_active", lumetra_embedded_185, lumetra_embedded_185_end },
    { "icon_Mtab_diagnol", lumetra_embedded_186, lumetra_embedded_186_end },
    { "icon_Mtab_diagnol_active", lumetra_embedded_187, lumetra_embedded_187_end },
    { "icon_Mtab_diagnol_delete", lumetra_embedded_188, lumetra_embedded_188_end },
    { "icon_Mtab_diagnol_delete_active", lumetra_embedded_189, lumetra_embedded_189_end },
    { "icon_Mtab_duplicate", lumetra_embedded_190, lumetra_embedded_190_end },
    { "icon_Mtab_duplicate_active", lumetra_embedded_191, lumetra_embedded_191_end },
    { "icon_Mtab_effect_blackwhite", lumetra_embedded_192, lumetra_embedded_192_end },
    { "icon_Mtab_effect_blackwhite_active", lumetra_embedded_193, lumetra_embedded_193_end },
    { "icon_Mtab_effect_luminescent", lumetra_embedded_194, lumetra_embedded_194_end },
    { "icon_Mtab_effect_luminescent_active", lumetra_embedded_195, lumetra_embedded_195_end },
    { "icon_Mtab_effect_vintage", lumetra_embedded_196, lumetra_embedded_196_end },
    { "icon_Mtab_effect_vintage_active", lumetra_embedded_197, lumetra_embedded_197_end },
    { "icon_Mtab_eraser", lumetra_embedded_198, lumetra_embedded_198_end },
    { "icon_Mtab_eraser_active", lumetra_embedded_199, lumetra_embedded_199_end },
    { "icon_Mtab_eye-dropper", lumetra_embedded_200, lumetra_embedded_200_end },
    { "icon_Mtab_eye-dropper_active", lumetra_embedded_201, lumetra_embedded_201_end },
    { "icon_Mtab_funobject", lumetra_embedded_202, lumetra_embedded_202_end },
    { "icon_Mtab_funobject_active", lumetra_embedded_203, lumetra_embedded_203_end },
    { "icon_Mtab_hallows", lumetra_embedded_204, lumetra_embedded_204_end },
    { "icon_Mtab_hallows_active", lumetra_embedded_205, lumetra_embedded_205_end },
    { "icon_Mtab_holiday", lumetra_embedded_206, lumetra_embedded_206_end },
    { "icon_Mtab_holiday_active", lumetra_embedded_207, lumetra_embedded_207_end },
    { "icon_Mtab_home", lumetra_embedded_208, lumetra_embedded_208_end },
    { "icon_Mtab_home_active", lumetra_embedded_209, lumetra_embedded_209_end },
    { "icon_Mtab_info", lumetra_embedded_210, lumetra_embedded_210_end },
    { "icon_Mtab_info_active", lumetra_embedded_211, lumetra_embedded_211_end },
    { "icon_Mtab_invert", lumetra_embedded_212, lumetra_embedded_212_end },
    { "icon_Mtab_invert_active", lumetra_embedded_213, lumetra_embedded_213_end },
    { "icon_Mtab_light", lumetra_embedded_214, lumetra_embedded_214_end },
    { "icon_Mtab_light_active", lumetra_embedded_215, lumetra_embedded_215_end },
    { "icon_Mtab_light_add", lumetra_embedded_216, lumetra_embedded_216_end },
    { "icon_Mtab_light_add_active", lumetra_embedded_217, lumetra_embedded_217_end },
    { "icon_Mtab_light_delete", lumetra_embedded_218, lumetra_embedded_218_end },
    { "icon_Mtab_light_delete_active", lumetra_embedded_219, lumetra_embedded_219_end },
    { "icon_Mtab_lock", lumetra_embedded_220, lumetra_embedded_220_end },
    { "icon_Mtab_overlay", lumetra_embedded_221, lumetra_embedded_221_end },
    { "icon_Mtab_overlay_active", lumetra_embedded_222, lumetra_embedded_222_end },
    { "icon_Mtab_quor", lumetra_embedded_223, lumetra_embedded_223_end },
    { "icon_Mtab_quor_active", lumetra_embedded_224, lumetra_embedded_224_end },
    { "icon_Mtab_reset", lumetra_embedded_225, lumetra_embedded_225_end },
    { "icon_Mtab_reset_active", lumetra_embedded_226, lumetra_embedded_226_end },
    { "icon_Mtab_select-Horz", lumetra_embedded_227, lumetra_embedded_227_end },
    { "icon_Mtab_select-Horz_active", lumetra_embedded_228, lumetra_embedded_228_end },
    { "icon_Mtab_select-Vert", lumetra_embedded_229, lumetra_embedded_229_end },
    { "icon_Mtab_select-Vert-active", lumetra_embedded_230, lumetra_embedded_230_end },
    { "icon_Mtab_selection", lumetra_embedded_231, lumetra_embedded_231_end },
    { "icon_Mtab_selection_active", lumetra_embedded_232, lumetra_embedded_232_end },
    { "icon_Mtab_selection_image", lumetra_embedded_233, lumetra_embedded_233_end },
    { "icon_Mtab_selection_image_active", lumetra_embedded_234, lumetra_embedded_234_end },
    { "icon_Mtab_smudge", lumetra_embedded_235, lumetra_embedded_235_end },
    { "icon_Mtab_smudge-active", lumetra_embedded_236, lumetra_embedded_236_end },
    { "icon_Mtab_smudge-erase", lumetra_embedded_237, lumetra_embedded_237_end },
    { "icon_Mtab_smudge-erase-active", lumetra_embedded_238, lumetra_embedded_238_end },
    { "icon_Mtab_snowflake", lumetra_embedded_239, lumetra_embedded_239_end },
    { "icon_Mtab_snowflake_active", lumetra_embedded_240, lumetra_embedded_240_end },
    { "icon_Mtab_spotlight", lumetra_embedded_241, lumetra_embedded_241_end },
    { "icon_Mtab_spotlight_active", lumetra_embedded_242, lumetra_embedded_242_end },
    { "icon_Mtab_style", lumetra_embedded_243, lumetra_embedded_243_end },
    { "icon_Mtab_style_active", lumetra_embedded_244, lumetra_embedded_244_end },
    { "icon_Mtab_swap", lumetra_embedded_245, lumetra_embedded_245_end },
    { "icon_Mtab_swap_active", lumetra_embedded_246, lumetra_embedded_246_end },
    { "icon_Mtab_text", lumetra_embedded_247, lumetra_embedded_247_end },
    { "icon_Mtab_text_active", lumetra_embedded_248, lumetra_embedded_248_end },
    { "icon_Mtab_text_add", lumetra_embedded_249, lumetra_embedded_249_end },
    { "icon_Mtab_text_add_active", lumetra_embedded_250, lumetra_embedded_250_end },
    { "icon_Mtab_text_delete", lumetra_embedded_251, lumetra_embedded_251_end },
    { "icon_Mtab_text_delete_active", lumetra_embedded_252, lumetra_embedded_252_end },
    { "icon_Mtab_texture", lumetra_embedded_253, lumetra_embedded_253_end },
    { "icon_Mtab_texture_active", lumetra_embedded_254, lumetra_embedded_254_end },
    { "icon_Mtab_to-back", lumetra_embedded_255, lumetra_embedded_255_end },
    { "icon_Mtab_to-back_active", lumetra_embedded_256, lumetra_embedded_256_end },
    { "icon_Mtab_to-front", lumetra_embedded_257, lumetra_embedded_257_end },
    { "icon_Mtab_to-front_active", lumetra_embedded_258, lumetra_embedded_258_end },
    { "icon_Mtab_unlock", lumetra_embedded_259, lumetra_embedded_259_end },
    { "icon_Mtab_vignette", lumetra_embedded_260, lumetra_embedded_260_end },
    { "icon_Mtab_vignette_active", lumetra_embedded_261, lumetra_embedded_261_end },
    { "icon_segment_color", lumetra_embedded_262, lumetra_embedded_262_end },
    { "icon_segment_color2", lumetra_embedded_263, lumetra_embedded_263_end },
    { "icon_segment_embed", lumetra_embedded_264, lumetra_embedded_264_end },
    { "icon_segment_embed2", lumetra_embedded_265, lumetra_embedded_265_end },
    { "icon_segment_image", lumetra_embedded_266, lumetra_embedded_266_end },
    { "icon_segment_image2", lumetra_embedded_267, lumetra_embedded_267_end },
    { "icon_segment_paper", lumetra_embedded_268, lumetra_embedded_268_end },
    { "icon_segment_paper2", lumetra_embedded_269, lumetra_embedded_269_end },
    { "icon_tab-adjust2", lumetra_embedded_270, lumetra_embedded_270_end },
    { "icon_tab-adjust2-active", lumetra_embedded_271, lumetra_embedded_271_end },
    { "icon_tab-cloud", lumetra_embedded_272, lumetra_embedded_272_end },
    { "icon_tab-cloud-active", lumetra_embedded_273, lumetra_embedded_273_end },
    { "icon_tab-snowflake", lumetra_embedded_274, lumetra_embedded_274_end },
    { "icon_tab-snowflake-active", lumetra_embedded_275, lumetra_embedded_275_end },
    { "icon_tab-style", lumetra_embedded_276, lumetra_embedded_276_end },
    { "icon_tab-style-active", lumetra_embedded_277, lumetra_embedded_277_end },
    { "icon_tab_adjust", lumetra_embedded_278, lumetra_embedded_278_end },
    { "icon_tab_adjust_active", lumetra_embedded_279, lumetra_embedded_279_end },
    { "icon_tab_background_layer", lumetra_embedded_280, lumetra_embedded_280_end },
    { "icon_tab_background_layer_active", lumetra_embedded_281, lumetra_embedded_281_end },
    { "icon_tab_border", lumetra_embedded_282, lumetra_embedded_282_end },
    { "icon_tab_border_active", lumetra_embedded_283, lumetra_embedded_283_end },
    { "icon_tab_brighten", lumetra_embedded_284, lumetra_embedded_284_end },
    { "icon_tab_brighten-active", lumetra_embedded_285, lumetra_embedded_285_end },
    { "icon_tab_brush", lumetra_embedded_286, lumetra_embedded_286_end },
    { "icon_tab_brush-down", lumetra_embedded_287, lumetra_embedded_287_end },
    { "icon_tab_color", lumetra_embedded_288, lumetra_embedded_288_end },
    { "icon_tab_color_active", lumetra_embedded_289, lumetra_embedded_289_end },
    { "icon_tab_colorpalette", lumetra_embedded_290, lumetra_embedded_290_end },
    { "icon_tab_colorpalette_active", lumetra_embedded_291, lumetra_embedded_291_end },
    { "icon_tab_content", lumetra_embedded_292, lumetra_embedded_292_end },
    { "icon_tab_content_active", lumetra_embedded_293, lumetra_embedded_293_end },
    { "icon_tab_contrast", lumetra_embedded_294, lumetra_embedded_294_end },
    { "icon_tab_contrast-active", lumetra_embedded_295, lumetra_embedded_295_end },
    { "icon_tab_ellipse_add", lumetra_embedded_296, lumetra_embedded_296_end },
    { "icon_tab_ellipse_add_active", lumetra_embedded_297, lumetra_embedded_297_end },
    { "icon_tab_ellipse_apply", lumetra_embedded_298, lumetra_embedded_298_end },
    { "icon_tab_ellipse_apply_down", lumetra_embedded_299, lumetra_embedded_299_end },
    { "icon_tab_ellipse_delete", lumetra_embedded_300, lumetra_embedded_300_end },
    { "icon_tab_ellipse_delete_active", lumetra_embedded_301, lumetra_embedded_301_end },
    { "icon_tab_erase", lumetra_embedded_302, lumetra_embedded_302_end },
    { "icon_tab_erase-active", lumetra_embedded_303, lumetra_embedded_303_end },
    { "icon_tab_focus", lumetra_embedded_304, lumetra_embedded_304_end },
    { "icon_tab_focus_active", lumetra_embedded_305, lumetra_embedded_305_end },
    { "icon_tab_freeform", lumetra_embedded_306, lumetra_embedded_306_end },
    { "icon_tab_freeform_active", lumetra_embedded_307, lumetra_embedded_307_end },
    { "icon_tab_funobject", lumetra_embedded_308, lumetra_embedded_308_end },
    { "icon_tab_funobject_active", lumetra_embedded_309, lumetra_embedded_309_end },
    { "icon_tab_grid", lumetra_embedded_310, lumetra_embedded_310_end },
    { "icon_tab_grid_active", lumetra_embedded_311, lumetra_embedded_311_end },
    { "icon_tab_grid_mobile", lumetra_embedded_312, lumetra_embedded_312_end },
    { "icon_tab_hallows", lumetra_embedded_313, lumetra_embedded_313_end },
    { "icon_tab_hallows_active", lumetra_embedded_314, lumetra_embedded_314_end },
    { "icon_tab_holiday", lumetra_embedded_315, lumetra_embedded_315_end },
    { "icon_tab_holiday_active", lumetra_embedded_316, lumetra_embedded_316_end },
    { "icon_tab_home", lumetra_embedded_317, lumetra_embedded_317_end },
    { "icon_tab_home_down", lumetra_embedded_318, lumetra_embedded_318_end },
    { "icon_tab_overlay", lumetra_embedded_319, lumetra_embedded_319_end },
    { "icon_tab_overlay_active", lumetra_embedded_320, lumetra_embedded_320_end },
    { "icon_tab_puzzle", lumetra_embedded_321, lumetra_embedded_321_end },
    { "icon_tab_puzzle_active", lumetra_embedded_322, lumetra_embedded_322_end },
    { "icon_tab_rain", lumetra_embedded_323, lumetra_embedded_323_end },
    { "icon_tab_rain_active", lumetra_embedded_324, lumetra_embedded_324_end },
    { "icon_tab_random", lumetra_embedded_325, lumetra_embedded_325_end },
    { "icon_tab_random_down", lumetra_embedded_326, lumetra_embedded_326_end },
    { "icon_tab_select-color", lumetra_embedded_327, lumetra_embedded_327_end },
    { "icon_tab_select-color_active", lumetra_embedded_328, lumetra_embedded_328_end },
    { "icon_tab_selection", lumetra_embedded_329, lumetra_embedded_329_end },
    { "icon_tab_selection 2", lumetra_embedded_330, lumetra_embedded_330_end },
    { "icon_tab_selection_active", lumetra_embedded_331, lumetra_embedded_331_end },
    { "icon_tab_spotlight", lumetra_embedded_332, lumetra_embedded_332_end },
    { "icon_tab_spotlight _active", lumetra_embedded_333, lumetra_embedded_333_end },
    { "icon_tab_taper", lumetra_embedded_334, lumetra_embedded_334_end },
    { "icon_tab_taper-active", lumetra_embedded_335, lumetra_embedded_335_end },
    { "icon_tab_texture", lumetra_embedded_336, lumetra_embedded_336_end },
    { "icon_tab_texture_down", lumetra_embedded_337, lumetra_embedded_337_end },
    { "icon_tab_vignette", lumetra_embedded_338, lumetra_embedded_338_end },
    { "icon_tab_vignette_active", lumetra_embedded_339, lumetra_embedded_339_end },
    { "icon_tool_light", lumetra_embedded_340, lumetra_embedded_340_end },
    { "icon_tool_light_active", lumetra_embedded_341, lumetra_embedded_341_end },
    { "icon_vert_divider", lumetra_embedded_342, lumetra_embedded_342_end },
    { "ImageListBorder", lumetra_embedded_343, lumetra_embedded_343_end },
    { "layer_bar_footer", lumetra_embedded_344, lumetra_embedded_344_end },
    { "layer_bar_top", lumetra_embedded_345, lumetra_embedded_345_end },
    { "layer_dim", lumetra_embedded_346, lumetra_embedded_346_end },
    { "layer_grippers", lumetra_embedded_347, lumetra_embedded_347_end },
    { "layer_hide", lumetra_embedded_348, lumetra_embedded_348_end },
    { "layer_layer_inactive", lumetra_embedded_349, lumetra_embedded_349_end },
    { "layer_layer_large_inactive", lumetra_embedded_350, lumetra_embedded_350_end },
    { "layer_layer_large_selected", lumetra_embedded_351, lumetra_embedded_351_end },
    { "layer_layer_selected", lumetra_embedded_352, lumetra_embedded_352_end },
    { "layer_link", lumetra_embedded_353, lumetra_embedded_353_end },
    { "layer_link-active", lumetra_embedded_354, lumetra_embedded_354_end },
    { "layer_lock", lumetra_embedded_355, lumetra_embedded_355_end },
    { "layer_name_bkgnd", lumetra_embedded_356, lumetra_embedded_356_end },
    { "layer_show", lumetra_embedded_357, lumetra_embedded_357_end },
    { "layer_thumbnail", lumetra_embedded_358, lumetra_embedded_358_end },
    { "layer_unlock", lumetra_embedded_359, lumetra_embedded_359_end },
    { "layerBackground", lumetra_embedded_360, lumetra_embedded_360_end },
    { "mainScreen_bottom_grey_bar_flat", lumetra_embedded_361, lumetra_embedded_361_end },
    { "Notify_Number_Circle", lumetra_embedded_362, lumetra_embedded_362_end },
    { "notifyTab_tab", lumetra_embedded_363, lumetra_embedded_363_end },
    { "open_circle_1", lumetra_embedded_364, lumetra_embedded_364_end },
    { "open_circle_2", lumetra_embedded_365, lumetra_embedded_365_end },
    { "open_circle_3", lumetra_embedded_366, lumetra_embedded_366_end },
    { "Phone_Layer_Add_Photo", lumetra_embedded_367, lumetra_embedded_367_end },
    { "Phone_Layer_Background_Text", lumetra_embedded_368, lumetra_embedded_368_end },
    { "Phone_Layer_Close", lumetra_embedded_369, lumetra_embedded_369_end },
    { "Phone_Layer_Foreground_Text", lumetra_embedded_370, lumetra_embedded_370_end },
    { "Phone_Layer_Selected", lumetra_embedded_371, lumetra_embedded_371_end },
    { "randomizeLabel", lumetra_embedded_372, lumetra_embedded_372_end },
    { "seg_C_left", lumetra_embedded_373, lumetra_embedded_373_end },
    { "seg_C_left_active", lumetra_embedded_374, lumetra_embedded_374_end },
    { "seg_C_right", lumetra_embedded_375, lumetra_embedded_375_end },
    { "seg_C_right_active", lumetra_embedded_376, lumetra_embedded_376_end },
    { "seg_center", lumetra_embedded_377, lumetra_embedded_377_end },
    { "seg_center_active", lumetra_embedded_378, lumetra_embedded_378_end },
    { "seg_L_left", lumetra_embedded_379, lumetra_embedded_379_end },
    { "seg_L_left-active", lumetra_embedded_380, lumetra_embedded_380_end },
    { "seg_L_right", lumetra_embedded_381, lumetra_embedded_381_end },
    { "seg_L_right-active", lumetra_embedded_382, lumetra_embedded_382_end },
    { "seg_phone_C_left", lumetra_embedded_383, lumetra_embedded_383_end },
    { "seg_phone_C_left_active", lumetra_embedded_384, lumetra_embedded_384_end },
    { "seg_phone_C_right", lumetra_embedded_385, lumetra_embedded_385_end },
    { "seg_phone_C_right_active", lumetra_embedded_386, lumetra_embedded_386_end },
    { "seg_phone_center", lumetra_embedded_387, lumetra_embedded_387_end },
    { "seg_phone_center_active", lumetra_embedded_388, lumetra_embedded_388_end },
    { "seg_phone_L_left", lumetra_embedded_389, lumetra_embedded_389_end },
    { "seg_phone_L_left-active", lumetra_embedded_390, lumetra_embedded_390_end },
    { "seg_phone_L_right", lumetra_embedded_391, lumetra_embedded_391_end },
    { "seg_phone_L_right-active", lumetra_embedded_392, lumetra_embedded_392_end },
    { "seg_phone_R_left", lumetra_embedded_393, lumetra_embedded_393_end },
    { "seg_phone_R_left_active", lumetra_embedded_394, lumetra_embedded_394_end },
    { "seg_phone_R_right", lumetra_embedded_395, lumetra_embedded_395_end },
    { "seg_phone_R_right_active", lumetra_embedded_396, lumetra_embedded_396_end },
    { "seg_R_left", lumetra_embedded_397, lumetra_embedded_397_end },
    { "seg_R_left_active", lumetra_embedded_398, lumetra_embedded_398_end },
    { "seg_R_right", lumetra_embedded_399, lumetra_embedded_399_end },
    { "seg_R_right_active", lumetra_embedded_400, lumetra_embedded_400_end },
    { "seg_small_C_left", lumetra_embedded_401, lumetra_embedded_401_end },
    { "seg_small_C_left_active", lumetra_embedded_402, lumetra_embedded_402_end },
    { "seg_small_C_right", lumetra_embedded_403, lumetra_embedded_403_end },
    { "seg_small_C_right_active", lumetra_embedded_404, lumetra_embedded_404_end },
    { "seg_small_center", lumetra_embedded_405, lumetra_embedded_405_end },
    { "seg_small_center_active", lumetra_embedded_406, lumetra_embedded_406_end },
    { "seg_small_L_left", lumetra_embedded_407, lumetra_embedded_407_end },
    { "seg_small_L_left-active", lumetra_embedded_408, lumetra_embedded_408_end },
    { "seg_small_L_right", lumetra_embedded_409, lumetra_embedded_409_end },
    { "seg_small_L_right-active", lumetra_embedded_410, lumetra_embedded_410_end },
    { "seg_small_R_left", lumetra_embedded_411, lumetra_embedded_411_end },
    { "seg_small_R_left_active", lumetra_embedded_412, lumetra_embedded_412_end },
    { "seg_small_R_right", lumetra_embedded_413, lumetra_embedded_413_end },
    { "seg_small_R_right_active", lumetra_embedded_414, lumetra_embedded_414_end },
    { "segment-button", lumetra_embedded_415, lumetra_embedded_415_end },
    { "segment-button-pressed", lumetra_embedded_416, lumetra_embedded_416_end },
    { "shadow-image-list", lumetra_embedded_417, lumetra_embedded_417_end },
    { "shadow-preset", lumetra_embedded_418, lumetra_embedded_418_end },
    { "share_brushed_metal", lumetra_embedded_419, lumetra_embedded_419_end },
    { "share_button_background", lumetra_embedded_420, lumetra_embedded_420_end },
    { "share_CloseButton", lumetra_embedded_421, lumetra_embedded_421_end },
    { "share_contact", lumetra_embedded_422, lumetra_embedded_422_end },
    { "share_fb", lumetra_embedded_423, lumetra_embedded_423_end },
    { "share_flkr", lumetra_embedded_424, lumetra_embedded_424_end },
    { "share_info", lumetra_embedded_425, lumetra_embedded_425_end },
    { "share_instagram", lumetra_embedded_426, lumetra_embedded_426_end },
    { "share_mail", lumetra_embedded_427, lumetra_embedded_427_end },
    { "share_mms", lumetra_embedded_428, lumetra_embedded_428_end },
    { "share_newsletter", lumetra_embedded_429, lumetra_embedded_429_end },
    { "share_preset", lumetra_embedded_430, lumetra_embedded_430_end },
    { "share_print", lumetra_embedded_431, lumetra_embedded_431_end },
    { "share_quor-site", lumetra_embedded_432, lumetra_embedded_432_end },
    { "share_save", lumetra_embedded_433, lumetra_embedded_433_end },
    { "share_scrollview_background", lumetra_embedded_434, lumetra_embedded_434_end },
    { "share_scrollview_background_bottom", lumetra_embedded_435, lumetra_embedded_435_end },
    { "share_scrollview_background_middle", lumetra_embedded_436, lumetra_embedded_436_end },
    { "share_scrollview_background_top", lumetra_embedded_437, lumetra_embedded_437_end },
    { "share_send_to", lumetra_embedded_438, lumetra_embedded_438_end },
    { "share_settings", lumetra_embedded_439, lumetra_embedded_439_end },
    { "share_TitleBar_Top", lumetra_embedded_440, lumetra_embedded_440_end },
    { "share_tmblr", lumetra_embedded_441, lumetra_embedded_441_end },
    { "share_tweet", lumetra_embedded_442, lumetra_embedded_442_end },
    { "share_unknown_app_icon", lumetra_embedded_443, lumetra_embedded_443_end },
    { "ShareTableButton_Down", lumetra_embedded_444, lumetra_embedded_444_end },
    { "ShareTableButton_Normal", lumetra_embedded_445, lumetra_embedded_445_end },
    { "sublayer_fx_inactive", lumetra_embedded_446, lumetra_embedded_446_end },
    { "sublayer_fx_selected", lumetra_embedded_447, lumetra_embedded_447_end },
    { "swipe_bars", lumetra_embedded_448, lumetra_embedded_448_end },
    { "swipe_dot_active", lumetra_embedded_449, lumetra_embedded_449_end },
    { "swipe_dot_normal", lumetra_embedded_450, lumetra_embedded_450_end },
    { "tab-adjust", lumetra_embedded_451, lumetra_embedded_451_end },
    { "tab-adjust-active", lumetra_embedded_452, lumetra_embedded_452_end },
    { "tab-app-name-l", lumetra_embedded_453, lumetra_embedded_453_end },
    { "tab-app-name-l-active", lumetra_embedded_454, lumetra_embedded_454_end },
    { "tab-app-name-r", lumetra_embedded_455, lumetra_embedded_455_end },
    { "tab-app-name-r-active", lumetra_embedded_456, lumetra_embedded_456_end },
    { "tab-border-filler", lumetra_embedded_457, lumetra_embedded_457_end },
    { "tab-grain", lumetra_embedded_458, lumetra_embedded_458_end },
    { "tab-grain-active", lumetra_embedded_459, lumetra_embedded_459_end },
    { "tab-layers-filler", lumetra_embedded_460, lumetra_embedded_460_end },
    { "tab-style", lumetra_embedded_461, lumetra_embedded_461_end },
    { "tab-style-active", lumetra_embedded_462, lumetra_embedded_462_end },
    { "tab-tint", lumetra_embedded_463, lumetra_embedded_463_end },
    { "tab-tint-active", lumetra_embedded_464, lumetra_embedded_464_end },
    { "tab_breaker_bar_dot", lumetra_embedded_465, lumetra_embedded_465_end },
    { "tab_breaker_bar_gradient", lumetra_embedded_466, lumetra_embedded_466_end },
    { "tab_diagnol", lumetra_embedded_467, lumetra_embedded_467_end },
    { "tab_diagnol-active", lumetra_embedded_468, lumetra_embedded_468_end },
    { "tab_light", lumetra_embedded_469, lumetra_embedded_469_end },
    { "tab_light-active", lumetra_embedded_470, lumetra_embedded_470_end },
    { "Tavlet_Wizard_Page_1", lumetra_embedded_471, lumetra_embedded_471_end },
    { "Tavlet_Wizard_Page_1_iPad", lumetra_embedded_472, lumetra_embedded_472_end },
    { "Tavlet_Wizard_Page_1_Phone", lumetra_embedded_473, lumetra_embedded_473_end },
    { "Thumbnail_Number-Circle", lumetra_embedded_474, lumetra_embedded_474_end },
    { "tool_arrowL", lumetra_embedded_475, lumetra_embedded_475_end },
    { "tool_arrowL-down", lumetra_embedded_476, lumetra_embedded_476_end },
    { "tool_arrowL-hover", lumetra_embedded_477, lumetra_embedded_477_end },
    { "tool_arrowR", lumetra_embedded_478, lumetra_embedded_478_end },
    { "tool_arrowR-down", lumetra_embedded_479, lumetra_embedded_479_end },
    { "tool_arrowR-hover", lumetra_embedded_480, lumetra_embedded_480_end },
    { "tool_brush-off", lumetra_embedded_481, lumetra_embedded_481_end },
    { "tool_brush-off-active", lumetra_embedded_482, lumetra_embedded_482_end },
    { "tool_brush-off-hover", lumetra_embedded_483, lumetra_embedded_483_end },
    { "tool_brush-on", lumetra_embedded_484, lumetra_embedded_484_end },
    { "tool_brush-on-active", lumetra_embedded_485, lumetra_embedded_485_end },
    { "tool_brush-on-hover", lumetra_embedded_486, lumetra_embedded_486_end },
    { "tool_brush-reset", lumetra_embedded_487, lumetra_embedded_487_end },
    { "tool_brush-reset-active", lumetra_embedded_488, lumetra_embedded_488_end },
    { "tool_brush-reset-hover", lumetra_embedded_489, lumetra_embedded_489_end },
    { "tool_brush-restore", lumetra_embedded_490, lumetra_embedded_490_end },
    { "tool_brush-restore-active", lumetra_embedded_491, lumetra_embedded_491_end },
    { "tool_brush-restore-hover", lumetra_embedded_492, lumetra_embedded_492_end },
    { "tool_button-L", lumetra_embedded_493, lumetra_embedded_493_end },
    { "tool_button-L-down", lumetra_embedded_494, lumetra_embedded_494_end },
    { "tool_button-R", lumetra_embedded_495, lumetra_embedded_495_end },
    { "tool_button-R-down", lumetra_embedded_496, lumetra_embedded_496_end },
    { "tool_crease", lumetra_embedded_497, lumetra_embedded_497_end },
    { "tool_crease_down", lumetra_embedded_498, lumetra_embedded_498_end },
    { "tool_crease_over", lumetra_embedded_499, lumetra_embedded_499_end },
    { "tool_crop", lumetra_embedded_500, lumetra_embedded_500_end },
    { "tool_delete-preset", lumetra_embedded_501, lumetra_embedded_501_end },
    { "tool_delete-preset-down", lumetra_embedded_502, lumetra_embedded_502_end },
    { "tool_delete-preset-down_light", lumetra_embedded_503, lumetra_embedded_503_end },
    { "tool_delete-preset-hover", lumetra_embedded_504, lumetra_embedded_504_end },
    { "tool_delete-preset-hover_light", lumetra_embedded_505, lumetra_embedded_505_end },
    { "tool_delete-preset_light", lumetra_embedded_506, lumetra_embedded_506_end },
    { "tool_diagnol", lumetra_embedded_507, lumetra_embedded_507_end },
    { "tool_diagnol-active", lumetra_embedded_508, lumetra_embedded_508_end },
    { "tool_divider-line", lumetra_embedded_509, lumetra_embedded_509_end },
    { "tool_divider_1", lumetra_embedded_510, lumetra_embedded_510_end },
    { "tool_divider_2or4", lumetra_embedded_511, lumetra_embedded_511_end },
    { "tool_divider_3", lumetra_embedded_512, lumetra_embedded_512_end },
    { "tool_ellipse", lumetra_embedded_513, lumetra_embedded_513_end },
    { "tool_ellipse_active", lumetra_embedded_514, lumetra_embedded_514_end },
    { "tool_ellipse_hover", lumetra_embedded_515, lumetra_embedded_515_end },
    { "tool_ellipseadd", lumetra_embedded_516, lumetra_embedded_516_end },
    { "tool_ellipseadd_active", lumetra_embedded_517, lumetra_embedded_517_end },
    { "tool_ellipseadd_hover", lumetra_embedded_518, lumetra_embedded_518_end },
    { "tool_ellipsedelete", lumetra_embedded_519, lumetra_embedded_519_end },
    { "tool_ellipsedelete_active", lumetra_embedded_520, lumetra_embedded_520_end },
    { "tool_ellipsedelete_hover", lumetra_embedded_521, lumetra_embedded_521_end },
    { "tool_eraser2", lumetra_embedded_522, lumetra_embedded_522_end },
    { "tool_eraser2-hover", lumetra_embedded_523, lumetra_embedded_523_end },
    { "tool_eraser3", lumetra_embedded_524, lumetra_embedded_524_end },
    { "tool_eraser3-hover", lumetra_embedded_525, lumetra_embedded_525_end },
    { "tool_eye_dropper", lumetra_embedded_526, lumetra_embedded_526_end },
    { "tool_flip-h", lumetra_embedded_527, lumetra_embedded_527_end },
    { "tool_flip-h-active", lumetra_embedded_528, lumetra_embedded_528_end },
    { "tool_flip-h-hover", lumetra_embedded_529, lumetra_embedded_529_end },
    { "tool_flip-v", lumetra_embedded_530, lumetra_embedded_530_end },
    { "tool_flip-v-active", lumetra_embedded_531, lumetra_embedded_531_end },
    { "tool_flip-v-hover", lumetra_embedded_532, lumetra_embedded_532_end },
    { "tool_get-photo", lumetra_embedded_533, lumetra_embedded_533_end },
    { "tool_image-add", lumetra_embedded_534, lumetra_embedded_534_end },
    { "tool_image-add-active", lumetra_embedded_535, lumetra_embedded_535_end },
    { "tool_image-add-hover", lumetra_embedded_536, lumetra_embedded_536_end },
    { "tool_image-placement", lumetra_embedded_537, lumetra_embedded_537_end },
    { "tool_image-placement-active", lumetra_embedded_538, lumetra_embedded_538_end },
    { "tool_image-placement-hover", lumetra_embedded_539, lumetra_embedded_539_end },
    { "tool_image-reset", lumetra_embedded_540, lumetra_embedded_540_end },
    { "tool_image-reset-active", lumetra_embedded_541, lumetra_embedded_541_end },
    { "tool_image-reset-hover", lumetra_embedded_542, lumetra_embedded_542_end },
    { "tool_info", lumetra_embedded_543, lumetra_embedded_543_end },
    { "tool_info-down", lumetra_embedded_544, lumetra_embedded_544_end },
    { "tool_lasso", lumetra_embedded_545, lumetra_embedded_545_end },
    { "tool_lasso_active", lumetra_embedded_546, lumetra_embedded_546_end },
    { "tool_light", lumetra_embedded_547, lumetra_embedded_547_end },
    { "tool_light-active", lumetra_embedded_548, lumetra_embedded_548_end },
    { "tool_light-bulb", lumetra_embedded_549, lumetra_embedded_549_end },
    { "tool_light-bulb_active", lumetra_embedded_550, lumetra_embedded_550_end },
    { "tool_light_down", lumetra_embedded_551, lumetra_embedded_551_end },
    { "tool_light_over", lumetra_embedded_552, lumetra_embedded_552_end },
    { "tool_lighting_add", lumetra_embedded_553, lumetra_embedded_553_end },
    { "tool_lighting_remove", lumetra_embedded_554, lumetra_embedded_554_end },
    { "tool_M_add", lumetra_embedded_555, lumetra_embedded_555_end },
    { "tool_M_add_down", lumetra_embedded_556, lumetra_embedded_556_end },
    { "tool_M_add_lessSpace", lumetra_embedded_557, lumetra_embedded_557_end },
    { "tool_M_add_lessSpace_down", lumetra_embedded_558, lumetra_embedded_558_end },
    { "tool_M_delete", lumetra_embedded_559, lumetra_embedded_559_end },
    { "tool_M_delete_down", lumetra_embedded_560, lumetra_embedded_560_end },
    { "tool_M_delete_lessSpace", lumetra_embedded_561, lumetra_embedded_561_end },
    { "tool_M_delete_lessSpace_down", lumetra_embedded_562, lumetra_embedded_562_end },
    { "tool_M_layer_duplicate", lumetra_embedded_563, lumetra_embedded_563_end },
    { "tool_M_layer_duplicate_down", lumetra_embedded_564, lumetra_embedded_564_end },
    { "tool_M_layer_fx", lumetra_embedded_565, lumetra_embedded_565_end },
    { "tool_M_layer_fx_down", lumetra_embedded_566, lumetra_embedded_566_end },
    { "tool_M_light-bulb", lumetra_embedded_567, lumetra_embedded_567_end },
    { "tool_M_light-bulb_active", lumetra_embedded_568, lumetra_embedded_568_end },
    { "tool_main_button", lumetra_embedded_569, lumetra_embedded_569_end },
    { "tool_main_button-down", lumetra_embedded_570, lumetra_embedded_570_end },
    { "tool_move", lumetra_embedded_571, lumetra_embedded_571_end },
    { "tool_move_active", lumetra_embedded_572, lumetra_embedded_572_end },
    { "tool_move_image", lumetra_embedded_573, lumetra_embedded_573_end },
    { "tool_move_image_down", lumetra_embedded_574, lumetra_embedded_574_end },
    { "tool_move_image_over", lumetra_embedded_575, lumetra_embedded_575_end },
    { "tool_news", lumetra_embedded_576, lumetra_embedded_576_end },
    { "tool_news_down", lumetra_embedded_577, lumetra_embedded_577_end },
    { "tool_object-add", lumetra_embedded_578, lumetra_embedded_578_end },
    { "tool_object-add-active", lumetra_embedded_579, lumetra_embedded_579_end },
    { "tool_object-add-hover", lumetra_embedded_580, lumetra_embedded_580_end },
    { "tool_object-placement", lumetra_embedded_581, lumetra_embedded_581_end },
    { "tool_object-placement-active", lumetra_embedded_582, lumetra_embedded_582_end },
    { "tool_object-placement-hover", lumetra_embedded_583, lumetra_embedded_583_end },
    { "tool_object-reset", lumetra_embedded_584, lumetra_embedded_584_end },
    { "tool_object-reset-active", lumetra_embedded_585, lumetra_embedded_585_end },
    { "tool_object-reset-hover", lumetra_embedded_586, lumetra_embedded_586_end },
    { "tool_original", lumetra_embedded_587, lumetra_embedded_587_end },
    { "tool_pan-clear", lumetra_embedded_588, lumetra_embedded_588_end },
    { "tool_pan-down", lumetra_embedded_589, lumetra_embedded_589_end },
    { "tool_pan-hover", lumetra_embedded_590, lumetra_embedded_590_end },
    { "tool_placement", lumetra_embedded_591, lumetra_embedded_591_end },
    { "tool_placement-active", lumetra_embedded_592, lumetra_embedded_592_end },
    { "tool_placement-hover", lumetra_embedded_593, lumetra_embedded_593_end },
    { "tool_print", lumetra_embedded_594, lumetra_embedded_594_end },
    { "tool_products", lumetra_embedded_595, lumetra_embedded_595_end },
    { "tool_products-down", lumetra_embedded_596, lumetra_embedded_596_end },
    { "tool_random-style", lumetra_embedded_597, lumetra_embedded_597_end },
    { "tool_random-style-down", lumetra_embedded_598, lumetra_embedded_598_end },
    { "tool_random-style-down_light", lumetra_embedded_599, lumetra_embedded_599_end },
    { "tool_random-style-hover", lumetra_embedded_600, lumetra_embedded_600_end },
    { "tool_random-style-hover_light", lumetra_embedded_601, lumetra_embedded_601_end },
    { "tool_random-style_light", lumetra_embedded_602, lumetra_embedded_602_end },
    { "tool_randomize", lumetra_embedded_603, lumetra_embedded_603_end },
    { "tool_redo", lumetra_embedded_604, lumetra_embedded_604_end },
    { "tool_reset", lumetra_embedded_605, lumetra_embedded_605_end },
    { "tool_reset-all", lumetra_embedded_606, lumetra_embedded_606_end },
    { "tool_reset-all-active", lumetra_embedded_607, lumetra_embedded_607_end },
    { "tool_reset-all-hover", lumetra_embedded_608, lumetra_embedded_608_end },
    { "tool_reset-blue", lumetra_embedded_609, lumetra_embedded_609_end },
    { "tool_reset-blue-2", lumetra_embedded_610, lumetra_embedded_610_end },
    { "tool_reset-grey", lumetra_embedded_611, lumetra_embedded_611_end },
    { "tool_reset-grey-2", lumetra_embedded_612, lumetra_embedded_612_end },
    { "tool_reset-hover", lumetra_embedded_613, lumetra_embedded_613_end },
    { "tool_rip", lumetra_embedded_614, lumetra_embedded_614_end },
    { "tool_rip_down", lumetra_embedded_615, lumetra_embedded_615_end },
    { "tool_rip_over", lumetra_embedded_616, lumetra_embedded_616_end },
    { "tool_rotate", lumetra_embedded_617, lumetra_embedded_617_end },
    { "tool_rotate-active", lumetra_embedded_618, lumetra_embedded_618_end },
    { "tool_rotate-hover", lumetra_embedded_619, lumetra_embedded_619_end },
    { "tool_save", lumetra_embedded_620, lumetra_embedded_620_end },
    { "tool_save-preset", lumetra_embedded_621, lumetra_embedded_621_end },
    { "tool_save-preset-down", lumetra_embedded_622, lumetra_embedded_622_end },
    { "tool_save-preset-down_light", lumetra_embedded_623, lumetra_embedded_623_end },
    { "tool_save-preset-hover", lumetra_embedded_624, lumetra_embedded_624_end },
    { "tool_save-preset-hover_light", lumetra_embedded_625, lumetra_embedded_625_end },
    { "tool_save-preset_light", lumetra_embedded_626, lumetra_embedded_626_end },
    { "tool_take-pict", lumetra_embedded_627, lumetra_embedded_627_end },
    { "tool_text-add", lumetra_embedded_628, lumetra_embedded_628_end },
    { "tool_text-add-active", lumetra_embedded_629, lumetra_embedded_629_end },
    { "tool_text-add-hover", lumetra_embedded_630, lumetra_embedded_630_end },
    { "tool_text-placement", lumetra_embedded_631, lumetra_embedded_631_end },
    { "tool_text-placement-active", lumetra_embedded_632, lumetra_embedded_632_end },
    { "tool_text-placement-hover", lumetra_embedded_633, lumetra_embedded_633_end },
    { "tool_undo", lumetra_embedded_634, lumetra_embedded_634_end },
    { "tool_zoom-in", lumetra_embedded_635, lumetra_embedded_635_end },
    { "tool_zoom-out", lumetra_embedded_636, lumetra_embedded_636_end },
    { "ui_arrow-down", lumetra_embedded_637, lumetra_embedded_637_end },
    { "ui_arrow-left", lumetra_embedded_638, lumetra_embedded_638_end },
    { "ui_arrow-left_down", lumetra_embedded_639, lumetra_embedded_639_end },
    { "ui_arrow-right", lumetra_embedded_640, lumetra_embedded_640_end },
    { "ui_arrow-right_down", lumetra_embedded_641, lumetra_embedded_641_end },
    { "ui_arrow-up", lumetra_embedded_642, lumetra_embedded_642_end },
    { "ui_arrow_down_grey", lumetra_embedded_643, lumetra_embedded_643_end },
    { "ui_arrow_up_grey", lumetra_embedded_644, lumetra_embedded_644_end },
    { "ui_bar-gradient", lumetra_embedded_645, lumetra_embedded_645_end },
    { "ui_bar-grey-center", lumetra_embedded_646, lumetra_embedded_646_end },
    { "ui_bar-grey-end", lumetra_embedded_647, lumetra_embedded_647_end },
    { "ui_bpanel-center", lumetra_embedded_648, lumetra_embedded_648_end },
    { "ui_bpanel-left", lumetra_embedded_649, lumetra_embedded_649_end },
    { "ui_bpanel-right", lumetra_embedded_650, lumetra_embedded_650_end },
    { "ui_butn-bar", lumetra_embedded_651, lumetra_embedded_651_end },
    { "ui_butn-bar_preset", lumetra_embedded_652, lumetra_embedded_652_end },
    { "ui_butn-bar_shadowbottom", lumetra_embedded_653, lumetra_embedded_653_end },
    { "ui_butn-bar_shadowtop", lumetra_embedded_654, lumetra_embedded_654_end },
    { "ui_butn-line", lumetra_embedded_655, lumetra_embedded_655_end },
    { "ui_butn-line-active", lumetra_embedded_656, lumetra_embedded_656_end },
    { "ui_butn-line-active-r", lumetra_embedded_657, lumetra_embedded_657_end },
    { "ui_butn-line-r", lumetra_embedded_658, lumetra_embedded_658_end },
    { "ui_divider-line", lumetra_embedded_659, lumetra_embedded_659_end },
    { "ui_inset-rpanel-bottom", lumetra_embedded_660, lumetra_embedded_660_end },
    { "ui_inset-rpanel-center", lumetra_embedded_661, lumetra_embedded_661_end },
    { "ui_inset-rpanel-top", lumetra_embedded_662, lumetra_embedded_662_end },
    { "ui_rpanel-bottom-center", lumetra_embedded_663, lumetra_embedded_663_end },
    { "ui_rpanel-bottom-left", lumetra_embedded_664, lumetra_embedded_664_end },
    { "ui_rpanel-bottom-right", lumetra_embedded_665, lumetra_embedded_665_end },
    { "ui_rpanel-center", lumetra_embedded_666, lumetra_embedded_666_end },
    { "ui_rpanel-top-center", lumetra_embedded_667, lumetra_embedded_667_end },
    { "ui_rpanel-top-left", lumetra_embedded_668, lumetra_embedded_668_end },
    { "ui_rpanel-top-right", lumetra_embedded_669, lumetra_embedded_669_end },
    { "ui_slider-blue-c", lumetra_embedded_670, lumetra_embedded_670_end },
    { "ui_slider-blue-l", lumetra_embedded_671, lumetra_embedded_671_end },
    { "ui_slider-blue-r", lumetra_embedded_672, lumetra_embedded_672_end },
    { "ui_slider-drk-c", lumetra_embedded_673, lumetra_embedded_673_end },
    { "ui_slider-drk-l", lumetra_embedded_674, lumetra_embedded_674_end },
    { "ui_slider-drk-r", lumetra_embedded_675, lumetra_embedded_675_end },
    { "ui_slider-thumb", lumetra_embedded_676, lumetra_embedded_676_end },
    { "ui_slider_thumb_phone", lumetra_embedded_677, lumetra_embedded_677_end },
    { "ui_slider_thumb_pointer", lumetra_embedded_678, lumetra_embedded_678_end },
    { "canvas_t", lumetra_embedded_679, lumetra_embedded_679_end },
    { "fleks_t", lumetra_embedded_680, lumetra_embedded_680_end },
    { "grey_t", lumetra_embedded_681, lumetra_embedded_681_end },
    { "limestone_t", lumetra_embedded_682, lumetra_embedded_682_end },
    { "parchment_2_t", lumetra_embedded_683, lumetra_embedded_683_end },
    { "parchment_t", lumetra_embedded_684, lumetra_embedded_684_end },
    { "Plaster_1_t", lumetra_embedded_685, lumetra_embedded_685_end },
    { "recycled_paper_t", lumetra_embedded_686, lumetra_embedded_686_end },
    { "rigid_t", lumetra_embedded_687, lumetra_embedded_687_end },
    { "Texture02_t", lumetra_embedded_688, lumetra_embedded_688_end },
    { "Texture03_t", lumetra_embedded_689, lumetra_embedded_689_end },
    { "Texture04_t", lumetra_embedded_690, lumetra_embedded_690_end },
    { "Texture06_t", lumetra_embedded_691, lumetra_embedded_691_end },
    { "Texture07_t", lumetra_embedded_692, lumetra_embedded_692_end },
    { "Texture08_t", lumetra_embedded_693, lumetra_embedded_693_end },
    { "Texture09_t", lumetra_embedded_694, lumetra_embedded_694_end },
    { "Texture10_t", lumetra_embedded_695, lumetra_embedded_695_end },
    { "wild_paper_t", lumetra_embedded_696, lumetra_embedded_696_end },
    { "align_center", lumetra_embedded_697, lumetra_embedded_697_end },
    { "align_left", lumetra_embedded_698, lumetra_embedded_698_end },
    { "align_right", lumetra_embedded_699, lumetra_embedded_699_end },
    { "butn-text-color", lumetra_embedded_700, lumetra_embedded_700_end },
    { "butn-textured-down", lumetra_embedded_701, lumetra_embedded_701_end },
    { "butn-textured", lumetra_embedded_702, lumetra_embedded_702_end },
    { "butn-top-down", lumetra_embedded_703, lumetra_embedded_703_end },
    { "butn-top", lumetra_embedded_704, lumetra_embedded_704_end },
    { "butn_calender", lumetra_embedded_705, lumetra_embedded_705_end },
    { "butn_clear-text", lumetra_embedded_706, lumetra_embedded_706_end },
    { "butn_keyboard", lumetra_embedded_707, lumetra_embedded_707_end },
    { "FunStuff-close-over", lumetra_embedded_708, lumetra_embedded_708_end },
    { "FunStuff-close", lumetra_embedded_709, lumetra_embedded_709_end },
    { "funStuffrotate", lumetra_embedded_710, lumetra_embedded_710_end },
    { "text-bar", lumetra_embedded_711, lumetra_embedded_711_end },
    { "text-editor_bkgnd", lumetra_embedded_712, lumetra_embedded_712_end },
    { "text-editor_panel", lumetra_embedded_713, lumetra_embedded_713_end },
    { "tool_text", lumetra_embedded_714, lumetra_embedded_714_end },
    { "tool_text_wrap", lumetra_embedded_715, lumetra_embedded_715_end },
    { "icon_png", lumetra_embedded_716, lumetra_embedded_716_end },
    { "PIGeneral_r", lumetra_embedded_717, lumetra_embedded_717_end },
    { "PIMI_r", lumetra_embedded_718, lumetra_embedded_718_end },
    { "PIPL_r", lumetra_embedded_719, lumetra_embedded_719_end },
    { "Lumetra_entitlements", lumetra_embedded_720, lumetra_embedded_720_end },
    { "activity-spinner", lumetra_embedded_721, lumetra_embedded_721_end },
    { "activity-spinner-still", lumetra_embedded_722, lumetra_embedded_722_end },
};
} // namespace

namespace lumetra::resources
{
bool lookupEmbeddedData (const char* name, const unsigned char*& data, int& size)
{
    for (auto& e : entries)
    {
        if (std::strcmp (e.name, name) == 0)
        {
            data = e.begin;
            size = (int) (e.end - e.begin);
            return true;
        }
    }

    return false;
}

int getNumEmbeddedFiles()
{
    return (int) (sizeof (entries) / sizeof (entries[0]));
}
} // namespace lumetra::resources
