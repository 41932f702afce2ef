/* The FreeType modules of the browser's and the Windows build (tools/sdl_libs.sh puts this file in place of
 * FreeType's own list): the game draws its texts in two TrueType fonts with light hinting, which
 * needs the TrueType driver, its tables (sfnt), the auto-hinter and the anti-aliased renderer.
 * The other drivers and renderers are left out, and with them their code. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
