# One line per generator: the files it writes, in the namespace they are
# embedded under. Names become symbols (archive_350.tqr -> archive_350_tqr).
quillo_generated_resource(QuilloFactoryData FactoryData factorysets archive_350.tqr meadow.tqr harbor.tqr cinder.tqr meridian.tqr crestPresets.tqr lantern_25.tqr opal_25.tqr)
