qx_bench(psd_export LIBS qx_imaging)
