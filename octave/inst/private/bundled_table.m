function file = bundled_table()
% The table bundled with the package: SCH_coeff_J-41.inp beside the
% package's m-files (made-up demonstration numbers, not the model).
  file = fullfile(fileparts(fileparts(mfilename('fullpath'))), 'SCH_coeff_J-41.inp');
end
