-- A library of schema version 3: route segments hold only their waypoint,
-- and their indexes need not be dense. Route 10 refers to waypoint 99, which
-- is gone; route 11 has gaps in its indexes; route 12 has a link.
PRAGMA page_size=1024;
PRAGMA encoding='UTF-8';
PRAGMA auto_vacuum=1;
CREATE TABLE config(version INTEGER);
INSERT INTO config(version) VALUES (3);
CREATE TABLE objects(id INTEGER PRIMARY KEY, class INTEGER, locked INTEGER, deleted INTEGER, name TEXT, description TEXT, url TEXT, date_created INTEGER, date_modified INTEGER, data BLOB);
CREATE VIRTUAL TABLE bounds USING rtree(id INTEGER PRIMARY KEY, min_lon REAL, max_lon REAL, min_lat REAL, max_lat REAL);
CREATE TABLE styles(id INTEGER PRIMARY KEY, stroke_width REAL, stroke_dash TEXT, stroke_colour INTEGER, fill_colour INTEGER, path_mode INTEGER);
CREATE INDEX idx_objects_class ON objects (class);
CREATE TABLE lines(id INTEGER PRIMARY KEY, distance REAL);
CREATE TABLE line_points(line_id INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);
CREATE INDEX idx_line_points ON line_points (line_id);
CREATE TABLE polygons(id INTEGER PRIMARY KEY, area REAL);
CREATE TABLE polygon_points(polygon_id INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);
CREATE TABLE polygon_loops(polygon_id INTEGER, loop_index INTEGER, point_index INTEGER);
CREATE INDEX idx_polygon_points ON polygon_points (polygon_id);
CREATE INDEX idx_polygon_loops  ON polygon_loops  (polygon_id);
CREATE TABLE routes(id INTEGER PRIMARY KEY, type INTEGER, distance REAL, duration REAL);
CREATE TABLE route_segments(route_id INTEGER, segment_index INTEGER, waypoint_id INTEGER);
CREATE TABLE route_links(route_id INTEGER, segment_index INTEGER, link_index INTEGER, road_name TEXT, entry_name TEXT, distance REAL, duration REAL, function INTEGER);
CREATE TABLE route_points(route_id INTEGER, segment_index INTEGER, link_index INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);
CREATE INDEX idx_route_segments ON route_segments (route_id);
CREATE INDEX idx_route_links    ON route_links    (route_id, segment_index);
CREATE INDEX idx_route_points   ON route_points   (route_id, segment_index, link_index);
CREATE TABLE tracks(id INTEGER PRIMARY KEY, type INTEGER, distance REAL, duration REAL);
CREATE TABLE track_points(track_id INTEGER, segment_index INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL, vel_north REAL, vel_east REAL, vel_up REAL, acc_horiz REAL, acc_vert REAL, time REAL);
CREATE INDEX idx_track_points ON track_points (track_id, segment_index);
CREATE TABLE waypoints(id INTEGER PRIMARY KEY, type INTEGER, distance REAL, lat REAL, lon REAL, alt REAL);
CREATE TABLE query_objects(query_id INTEGER, object_id INTEGER);
CREATE INDEX idx_query_objects_qid ON query_objects (query_id);
CREATE INDEX idx_query_objects_oid ON query_objects (object_id);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (1, 104, 0, 0, 'Home');
INSERT INTO objects(id, class, locked, deleted, name) VALUES (2, 104, 0, 0, 'Work');
INSERT INTO objects(id, class, locked, deleted, name) VALUES (3, 104, 1, 0, 'Shop');
INSERT INTO waypoints VALUES (1, 1045, 0, 51.5, -0.1, 10);
INSERT INTO waypoints VALUES (2, 1102, 0, 51.6, -0.2, 20);
INSERT INTO waypoints VALUES (3, 1, 0, 51.7, -0.3, 30);
INSERT INTO bounds VALUES (1, -0.1, -0.1, 51.5, 51.5);
INSERT INTO bounds VALUES (2, -0.2, -0.2, 51.6, 51.6);
INSERT INTO bounds VALUES (3, -0.3, -0.3, 51.7, 51.7);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (10, 102, 0, 0, 'Broken');
INSERT INTO routes VALUES (10, 1, 1000, 60);
INSERT INTO bounds VALUES (10, -0.3, -0.1, 51.5, 51.7);
INSERT INTO route_segments VALUES (10, 0, 1);
INSERT INTO route_segments VALUES (10, 1, 99);
INSERT INTO route_segments VALUES (10, 2, 3);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (11, 102, 0, 0, 'Gaps');
INSERT INTO routes VALUES (11, 2, 2000, 120);
INSERT INTO bounds VALUES (11, -0.3, -0.1, 51.5, 51.7);
INSERT INTO route_segments VALUES (11, 7, 3);
INSERT INTO route_segments VALUES (11, 0, 1);
INSERT INTO route_segments VALUES (11, 2, 2);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (12, 102, 0, 0, 'Linked');
INSERT INTO routes VALUES (12, 1, 500, 30);
INSERT INTO bounds VALUES (12, -0.2, -0.1, 51.5, 51.6);
INSERT INTO route_segments VALUES (12, 4, 1);
INSERT INTO route_segments VALUES (12, 8, 2);
INSERT INTO route_links VALUES (12, 4, 0, 'High Street', '', 500, 30, 1);
INSERT INTO route_points VALUES (12, 4, 0, 0, 51.5, -0.1, 0);
INSERT INTO route_points VALUES (12, 4, 0, 1, 51.6, -0.2, 0);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (20, 201, 0, 0, 'Favourites');
INSERT INTO query_objects VALUES (20, 1);
INSERT INTO query_objects VALUES (20, 11);
